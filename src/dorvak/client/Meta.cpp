/*
 * Reads and updates the meta record, sending the version text of the last good answer as If-Match
 * with the next update. While an update is out, later ones are merged into m_fields and leave as a
 * single request once the answer or failure is in. Their callbacks wait in m_pending_cb and move
 * to m_updating_cb when that merged request starts.
 */
#include "dorvak/client/Meta.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/base/Envelope.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"

namespace dorvak {

using Json = nlohmann::ordered_json;

namespace {
const char* UPDATE_READ_LINE = "error in trying to decode the response from user update Meta";
}

void Meta::userGetMeta(ResultCallback cb) {
    send(
        "meta.user.get", body(),
        [this, cb](const Json& env) {
            Json result = Envelope::member(env, "result");
            if (!result.is_object()) {
                DebugLog::write("error in trying to decode the response from user get Meta");
                platform::MainLoop::instance().reportError("meta.user.get: answer without a result record");
                return;
            }
            // Replaces the held version even when the answer carries none; the next update then
            // goes out without If-Match.
            m_cas = Envelope::text(result, "cas");
            if (!cb) return;
            try {
                cb(Envelope::member(env, "status"), result);
            } catch (...) {
                DebugLog::write("error in trying to decode the response from user get Meta");
                throw;
            }
        },
        [cb](const Json& env) {
            if (cb) cb(failureStatus(env), nullptr);
        },
        {}, "error while get user Meta");
}

void Meta::userUpdateMeta(const Json& fields, ResultCallback cb) {
    if (m_updating) {
        DebugLog::write("userUpdateMeta: m_updating=true -> queueUpdate");
        queueUpdate(fields, std::move(cb));
        return;
    }
    DebugLog::write("userUpdateMeta: m_updating = false -> exec api");
    m_updating = true;
    if (cb) m_updating_cb.push_back(cb);
    Json b = body();
    b["fields"] = fields.is_object() ? fields : Json::object();
    IXOperation::Headers headers;
    if (m_cas && !m_cas->empty()) headers["If-Match"] = *m_cas;
    try {
        send(
            "meta.user.update", b, [this](const Json& env) { onUpdateAnswer(env); },
            [this](const Json& env) { onUpdateFailure(env); }, headers, "error while update user Meta");
    } catch (...) {
        // Nothing went out: do not stay "under way" for an answer that never comes.
        m_updating = false;
        // The callback pushed above is still the last element. Callbacks moved in by
        // issuePendingUpdate come with a null cb here, so they stay for a later answer.
        if (cb) m_updating_cb.pop_back();
        throw;
    }
}

void Meta::queueUpdate(const Json& fields, ResultCallback cb) {
    bool changed = false;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            auto have = m_fields.find(it.key());
            // A field counts as changed only if its value differs from the one already merged:
            // queueing {"a":1} twice marks a change the first time only.
            if (have == m_fields.end() || *have != it.value()) {
                m_fields[it.key()] = it.value();
                changed = true;
            }
        }
    }
    DebugLog::write(std::string("update_reqired=") + (changed ? "true" : "false"));
    if (changed) m_pending = true;
    // With nothing new and nothing pending, the update under way already carries the values, so
    // the callback is answered with it; otherwise it waits for the merged update.
    if (cb) (m_pending ? m_pending_cb : m_updating_cb).push_back(std::move(cb));
}

void Meta::issuePendingUpdate() {
    if (m_updating) {
        DebugLog::write("Error: Trying to issue meta update when it is already in progress");
        return;
    }
    for (auto& cb : m_pending_cb) m_updating_cb.push_back(std::move(cb));
    m_pending_cb.clear();
    // Cleared before sending, so a change queued while this request is out sets it anew and causes
    // one more round.
    m_pending = false;
    userUpdateMeta(m_fields, nullptr);
}

void Meta::answerAll(const Json& status, const Json& result) {
    // Taken out of the member first: a callback may start another update, and the callback that
    // one registers belongs to the next answer, not to this loop.
    auto callbacks = std::move(m_updating_cb);
    m_updating_cb.clear();
    std::string failure;
    for (auto& cb : callbacks) {
        try {
            cb(status, result);
        } catch (const std::exception& e) {
            // Only the first failure text is kept for the report; the remaining callbacks still
            // run.
            if (failure.empty()) failure = e.what();
        } catch (...) {
            if (failure.empty()) failure = "unknown exception";
        }
    }
    if (!failure.empty()) {
        DebugLog::write(UPDATE_READ_LINE);
        platform::MainLoop::instance().reportError("meta.user.update callback: " + failure);
    }
}

void Meta::onUpdateAnswer(const Json& env) {
    // Reset before the callbacks run, so that an update started from one of them is sent at once
    // instead of queued.
    m_updating = false;
    Json status = Envelope::member(env, "status");
    Json result = Envelope::member(env, "result");
    if (!status.is_object()) {
        // The callbacks stay for the next update's answer.
        DebugLog::write(UPDATE_READ_LINE);
        platform::MainLoop::instance().reportError("meta.user.update: answer without a status record");
        return;
    }
    auto code = Envelope::errorOf(status);
    // A refused update leaves m_cas as it was; only error 0 brings a new version.
    if (code && *code == 0) {
        m_cas = Envelope::text(result, "cas");
    } else {
        DebugLog::write("meta.user.update failed with error=" + (code ? std::to_string(*code) : std::string("none")) +
                        " msg=" + Envelope::text(status, "message").value_or(""));
    }
    answerAll(status, result);
    // If a callback has already started an update, issuePendingUpdate returns without sending and
    // the merged one waits for that update's answer.
    if (m_pending) issuePendingUpdate();
}

void Meta::onUpdateFailure(const Json& env) {
    m_updating = false;
    m_fields = Json::object();
    answerAll(failureStatus(env), nullptr);
    if (m_pending) issuePendingUpdate();
}

} // namespace dorvak
