/*
 * Loads a player's blobs from the game server into the model manager, saves changed ones back, and
 * does the same for other accounts of the device through clients of their own. m_cas ties the
 * paths together: it holds the last known version for each user and blob, a fetch fills it, and a
 * save sends it as its base and replaces it with the version that comes back. Answers arrive in
 * callbacks that may outlive the handler, so they check a liveness watch before they touch its
 * members. A blob whose save fails is marked dirty again for a later save.
 */
#include "engine/classes/DorvakHandler.h"

#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/ErrorCodes.h"
#include "dorvak/client/IStorage.h"
#include "engine/GlobalEngine.h"
#include "engine/ServerSelection.h"
#include "engine/model/BaseModel.h"
#include "engine/model/ModelManager.h"
#include "engine/model/PersistEvents.h"
#include "engine/models/MobileUserData.h"
#include "kit/ErrorSink.h"
#include "kit/RunSettings.h"
#include "logging/Logger.h"
#include "platform/Address.h"
#include "platform/Http.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"

namespace pondaro {

using Json = nlohmann::ordered_json;

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<DorvakHandler>();
    return logger;
}

// To the meta game's error log; here when none takes it.
void logError(const std::string& text) {
    if (!ErrorSink::report(text)) log()->error(text);
}

// Zero comes back only for a status object with an integer "error" of 0. A status that is no
// object, lacks the field or holds it as text, such as {"error":"0"}, reads as UNKNOWN, so a
// malformed answer can't pass for success.
int32_t statusCode(const Json& status) {
    auto it = status.is_object() ? status.find("error") : status.end();
    if (status.is_object() && it != status.end() && it->is_number_integer()) return it->get<int32_t>();
    return dorvak::ErrorCodes::UNKNOWN;
}

// Suffix of a version whose content on the device is newer than the server's. "12+dirty" rests on
// server version 12; "null+dirty" rests on none.
const std::string DIRTY = "+dirty";

// The length is tested first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWithDirty(const std::string& cas) {
    return cas.size() >= DIRTY.size() && cas.compare(cas.size() - DIRTY.size(), DIRTY.size(), DIRTY) == 0;
}

// The record class of a blob type; only "mobileuser" is stored.
std::shared_ptr<BaseModel> makeBlob(const std::string& userId, const std::string& blobName) {
    if (blobName == MobileUserData::BLOB_NAME) return std::make_shared<MobileUserData>(userId, blobName);
    return nullptr;
}

// Describes an answer for error texts. The value is given by its size alone, which keeps the
// player's data and long texts out of the log.
Json blobsText(const dorvak::BlobMap& blobs) {
    Json out = Json::object();
    for (const auto& [name, e] : blobs) {
        Json rec = {{"error", e.error}};
        if (e.cas) rec["cas"] = *e.cas;
        if (e.errorMessage) rec["errorMessage"] = *e.errorMessage;
        if (e.value) rec["size"] = e.value->size();
        out[name] = std::move(rec);
    }
    return out;
}
} // namespace

DorvakHandler::DorvakHandler() { reset(); }

DorvakHandler::~DorvakHandler() = default;

// Leaves m_cas as it is, so a save after a reset still names the version it rests on.
void DorvakHandler::reset() { log()->debug("DorvakHandler reset; known versions kept"); }

// Empty when the user or the blob has no entry, which a save passes on as "no version yet". The
// text may still carry the dirty suffix; callers that care must test for it.
std::optional<std::string> DorvakHandler::knownVersion(const std::string& userId, const std::string& blobName) const {
    auto u = m_cas.find(userId);
    if (u == m_cas.end()) return std::nullopt;
    auto b = u->second.find(blobName);
    if (b == u->second.end()) return std::nullopt;
    return b->second;
}

// Loads the named blobs of the current player, all or none. On failure the completion gets null
// and the models and versions stay as they were. On success it gets an object of the parsed values
// by name. The player's id is copied at the start, so blobs that arrive after an account change
// are still filed under the player they were asked for.
void DorvakHandler::fetchUserBlobs(const std::vector<std::string>& blobNames, FetchCompletion completion) {
    const std::string userId = GlobalEngine::qid;
    auto client = GlobalEngine::dorvak;
    auto fail = [completion](const std::string& why) {
        logError(why);
        if (completion) completion(nullptr);
    };
    if (!client) {
        fail("Blob get failed.  No game-server client.");
        return;
    }
    auto watch = alive_.watch();
    // Taken when the request goes out, so the answer is judged by the mode it was asked in even if
    // the client changes mode meanwhile.
    const bool offline = client->offline();
    auto answer = [this, watch, userId, blobNames, completion, fail,
                   offline](const dorvak::IStorage::Status& status, const std::optional<dorvak::BlobsResult>& result) {
        // With the handler gone the answer is dropped whole, and the completion is not called.
        if (!watch) return;
        if (statusCode(status) != 0 || !result || !result->blobs) {
            std::string text = "Blob get failed.  Status: " + status.dump();
            if (result && result->blobs) text += " - Result: " + blobsText(*result->blobs).dump();
            fail(text);
            return;
        }
        const auto& blobs = *result->blobs;
        // Everything is read first: one bad blob fails the whole fetch and changes nothing.
        struct Built {
            std::string name;
            std::shared_ptr<BaseModel> model;
            // Empty for a blob that starts fresh: no version gets recorded for it, and its first
            // save goes out without a base.
            std::optional<std::string> cas;
        };
        std::vector<Built> built;
        Json parsed = Json::object();
        for (const auto& name : blobNames) {
            auto it = blobs.find(name);
            if (it == blobs.end()) {
                fail("Blob get failed.  No entry for blob " + name + " - Result: " + blobsText(blobs).dump());
                return;
            }
            const dorvak::BlobEntry& e = it->second;
            auto model = makeBlob(userId, name);
            if (!model) {
                // A name without a record class is skipped and does not fail the fetch; it is
                // simply absent from the result.
                log()->debug("Blob type without a record class: " + name);
                continue;
            }
            // Offline, a player of whom the device holds no copy yet starts fresh as well.
            if (e.error == dorvak::ErrorCodes::BLOB_NOT_FOUND ||
                (offline && e.error == dorvak::ErrorCodes::DOES_NOT_EXIST)) {
                // The fresh model is built from null and then given its starting content. It is
                // loaded like the others but has no key in the object handed to the completion.
                model->unserialize(nullptr);
                GlobalEngine::initializeBlob(name, model.get());
                built.push_back({name, model, std::nullopt});
                continue;
            }
            // An entry without an error must still bring both value and version: without the
            // version, later saves would have nothing to rest on.
            if (e.error != 0 || !e.value || !e.cas) {
                fail("Blob get failed.  Blob " + name + " - Result: " + blobsText(blobs).dump());
                return;
            }
            // Bigger than any server keeps: refused by its length before it is read.
            if (e.value->size() > MAX_BLOB_BYTES) {
                fail("Blob get failed.  Blob " + name + " is " + std::to_string(e.value->size()) +
                     " bytes, more than the " + std::to_string(MAX_BLOB_BYTES) + " a copy may hold");
                return;
            }
            Json value = platform::parseOrderedJsonOrDiscarded(*e.value);
            if (value.is_discarded() || !value.is_object()) {
                fail("Blob get failed.  Blob " + name + " is not a JSON object (" + std::to_string(e.value->size()) +
                     " bytes)");
                return;
            }
            try {
                model->unserialize(value);
            } catch (const BlobFormatError& err) {
                fail("Blob get failed.  Blob " + name + ": " + err.what());
                return;
            }
            // Moved only after unserialize has read it; the other way round the model would be
            // built from an emptied value.
            parsed[name] = std::move(value);
            built.push_back({name, model, e.cas});
        }
        // From here on nothing is refused, so the state may change. Every version of this user
        // goes, also those of blobs not asked for; a fresh blob must not inherit an old one, or
        // its first save would claim a base the server no longer has.
        m_cas[userId].clear();
        auto& mm = ModelManager::instance();
        bool recovered = false;
        for (auto& b : built) {
            if (b.cas) m_cas[userId][b.name] = *b.cas;
            mm.loadModel(b.model, userId, b.name);
            // A newer local copy than the server's version it rests on: it still has to be sent.
            if (b.cas && endsWithDirty(*b.cas)) {
                mm.addDirtyChange(userId, b.name, "");
                recovered = true;
            }
        }
        // Asked for once after the loop, when all models are loaded, so several recovered blobs
        // share one request.
        if (recovered) mm.saveBlobsNextFrame();
        if (completion) completion(parsed);
    };
    try {
        client->storage()->getUserBlobs(blobNames, answer);
    } catch (const std::exception& e) {
        fail(std::string("Blob get failed.  ") + e.what());
    }
}

// Sends each dirty blob as a save of its own. The completion, if given, runs once per blob and not
// once for the batch, so a caller must count the calls. meta must not be null, as it is read for
// each blob.
void DorvakHandler::saveBlobs(const DirtyMap& dirty, SaveCompletion completion, std::shared_ptr<SaveMeta> meta) {
    int counter = 0;
    for (const auto& [userId, names] : dirty) {
        for (const auto& name : names) {
            // Names one save in the busy state. The counter runs on across users and also counts
            // skipped blobs: with n "7" and three blobs the keys are 7:0, 7:1 and 7:2.
            const std::string key = meta->n + ":" + std::to_string(counter++);
            auto model = ModelManager::getModel(userId, name, meta->blobs);
            if (!model || !model->isDirty()) {
                if (completion)
                    completion(false,
                               "Aborting save. Blob with name " + name + " for user " + userId + " (current qid " +
                                   GlobalEngine::qid + ") is NOT dirty",
                               0, meta);
                continue;
            }
            // Cleared before the bytes are taken, so a change made while the save is under way
            // sets the flag anew and is not lost. A failed save sets it again in the callback.
            model->clearDirtyFlag();
            const std::string bytes = model->serialize().dump();
            // Must come before performSaveBlob, which can call back before it returns (foreign
            // user, no client, exception); the callback then releases the key set here.
            ModelManager::instance().blobSavingIsBusyState(true, key);
            performSaveBlob(meta, userId, name, bytes, generatePerformSaveCB(meta, userId, name, key, completion));
        }
    }
}

// Builds the end of one save. The message means two things: the new version on success, the error
// text on failure. Apart from the token renewal it works on the ModelManager singleton, so it puts
// the blob's state right even when the handler is gone.
DorvakHandler::SaveCB DorvakHandler::generatePerformSaveCB(const std::shared_ptr<SaveMeta>& meta,
                                                           const std::string& userId, const std::string& blobName,
                                                           const std::string& key, SaveCompletion completion) {
    auto watch = alive_.watch();
    return
        [this, watch, meta, userId, blobName, key, completion](bool success, const std::string& message, int32_t code) {
            auto& mm = ModelManager::instance();
            if (!success) {
                // Taken as an expired session: the token is renewed, but the save is not repeated
                // here. The blob goes back among the dirty ones below and a later save picks it
                // up.
                if (code == dorvak::ErrorCodes::FORBIDDEN) {
                    log()->debug("Session expired; renewing the token");
                    if (watch) renewAuthToken();
                } else {
                    std::string text = "Blob save failed.  Status: " + std::to_string(code);
                    if (!message.empty()) text += " - Result: " + Json(message).dump();
                    logError(text);
                }
                // Both marks are needed: the manager's list brings the blob into a later save, and
                // saveBlobs skips a model whose own flag is not set.
                mm.addDirtyChange(userId, blobName, "");
                if (auto model = ModelManager::getModel(userId, blobName, meta->blobs)) model->setDirtyFlag();
            } else if (!endsWithDirty(message)) {
                // On the server now, not only on the device.
                if (auto model = ModelManager::getModel(userId, blobName, meta->blobs)) model->markStored();
            }
            // Released before the completion runs, so a completion that asks for the busy state
            // finds this save finished.
            mm.blobSavingIsBusyState(false, key);
            if (completion) completion(success, message, code, meta);
            mm.resetFullModelSync();
        };
}

// Sends one blob and reports through cb. The owner is checked against the ids held in meta, not
// the current ones, so an account change after the save was planned does not turn it away. An
// abort for a foreign user reports code 0 with success false: callers must go by the bool, not the
// code.
void DorvakHandler::performSaveBlob(const std::shared_ptr<SaveMeta>& meta, const std::string& userId,
                                    const std::string& blobName, const std::string& bytes, SaveCB cb) {
    if (userId != meta->qid && userId != meta->otherQid) {
        cb(false,
           "Aborting save. Dorvak cannot save friend blobs. Blob " + blobName + " of user " + userId +
               " (current qid " + GlobalEngine::qid + ")",
           0);
        return;
    }
    auto client = meta->dorvak;
    // Other marked versions such as "12+dirty" go to the storage whole; only "null+dirty" is
    // turned into no version.
    std::optional<std::string> version = knownVersion(userId, blobName);
    // A local copy that never had a server version is sent as a first version.
    if (version && *version == "null" + DIRTY) version.reset();
    auto failureText = [userId, blobName, version](int32_t code, const std::string& detail) {
        return "...Failure to save. Error code: " + std::to_string(code) + " blobUserId: " + userId +
               ". Message: " + (code == dorvak::ErrorCodes::FORBIDDEN ? std::string("null") : detail);
    };
    if (!client) {
        cb(false, failureText(dorvak::ErrorCodes::UNKNOWN, "no game-server client"), dorvak::ErrorCodes::UNKNOWN);
        return;
    }
    auto watch = alive_.watch();
    // The client is held by the callback because a version mismatch needs a second request on the
    // very same client, even if the global one has been replaced by then.
    auto answer = [this, watch, client, userId, blobName, bytes, version, cb, failureText](
                      const dorvak::IStorage::Status& status, const std::optional<dorvak::CasResult>& result) {
        const int32_t code = statusCode(status);
        if (code == 0 && result && result->cas) {
            if (watch) {
                if (_debugBlobSave) log()->debug("Blob " + blobName + " now at version " + *result->cas);
                // The next save must rest on this version; with the old one kept, the server would
                // answer it with a mismatch.
                m_cas[userId][blobName] = *result->cas;
            }
            cb(true, *result->cas, 0);
            return;
        }
        // A status of 0 without a new version is no success. It becomes BAD_FORMAT so that the
        // failure is not reported with the code for "no error".
        const int32_t failed = code == 0 ? dorvak::ErrorCodes::BAD_FORMAT : code;
        std::string detail = "Blob save failed.  Status: " + status.dump() + ", cas: " + version.value_or("null") +
                             ", blobName: " + blobName;
        // A mismatch need not be a conflict: an earlier send of the same bytes may have arrived
        // while its answer was lost. The server's copy is compared before the save is given up.
        if (failed == dorvak::ErrorCodes::VERSION_MISMATCH && watch) {
            adoptIfEqual(client, userId, blobName, bytes, cb, failed, failureText(failed, detail));
            return;
        }
        cb(false, failureText(failed, detail), failed);
    };
    try {
        client->storage()->saveUserBlob(blobName, bytes, version, answer);
    } catch (const std::exception& e) {
        cb(false, failureText(dorvak::ErrorCodes::UNKNOWN, e.what()), dorvak::ErrorCodes::UNKNOWN);
    }
}

// Reads the server's copy and takes over its version if it equals the sent bytes exactly; a mere
// difference in key order already counts as another content. A dirty version is refused, as it
// marks a device copy and proves nothing about the server. In all other cases, a failed read
// included, cb gets the code and message of the original save.
void DorvakHandler::adoptIfEqual(const std::shared_ptr<dorvak::Dorvak>& client, const std::string& userId,
                                 const std::string& blobName, const std::string& bytes, SaveCB cb, int32_t code,
                                 std::string message) {
    auto watch = alive_.watch();
    auto answer = [this, watch, userId, blobName, bytes, cb, code,
                   message](const dorvak::IStorage::Status& status, const std::optional<dorvak::BlobsResult>& result) {
        if (statusCode(status) == 0 && result && result->blobs) {
            auto it = result->blobs->find(blobName);
            if (it != result->blobs->end() && it->second.error == 0 && it->second.value && it->second.cas &&
                *it->second.value == bytes && !endsWithDirty(*it->second.cas)) {
                if (watch) m_cas[userId][blobName] = *it->second.cas;
                log()->info("Blob " + blobName + " already on the server; version adopted");
                cb(true, *it->second.cas, 0);
                return;
            }
        }
        cb(false, message, code);
    };
    try {
        client->storage()->getUserBlobs({blobName}, answer);
    } catch (const std::exception&) {
        cb(false, message, code);
    }
}

// Writes the model's present state to the device together with the version it rests on. A blob of
// another user is not written and still reports success, so callers need not sort them out first.
platform::WriteResult DorvakHandler::keepLocalCopy(const std::string& userId, const std::string& blobName,
                                                   const BaseModel& model) {
    // Only the player's own blobs have a copy on this device.
    if (userId != GlobalEngine::qid && userId != GlobalEngine::otherQid) return platform::WriteResult::success();
    auto client = GlobalEngine::dorvak;
    if (!client || !client->storage())
        return platform::WriteResult::failure("blob " + blobName + " not kept: no game-server client");
    return client->storage()->keepLocalCopy(blobName, model.serialize().dump(), knownVersion(userId, blobName));
}

// Compares versions, not contents, and changes nothing. Known "12" against "12+dirty" is out of
// sync, and so is a blob without a known version. The known version is read when the answer
// arrives, so a save finished meanwhile counts. Any failure reports false.
void DorvakHandler::checkBlobSync(const std::string& blobName, CheckCompletion completion) {
    const std::string userId = GlobalEngine::qid;
    auto client = GlobalEngine::dorvak;
    if (!client) {
        if (completion) completion(false);
        return;
    }
    auto watch = alive_.watch();
    auto answer = [this, watch, userId, blobName, completion](const dorvak::IStorage::Status& status,
                                                              const std::optional<dorvak::BlobsResult>& result) {
        bool inSync = false;
        if (watch && statusCode(status) == 0 && result && result->blobs) {
            auto it = result->blobs->find(blobName);
            auto known = knownVersion(userId, blobName);
            inSync = it != result->blobs->end() && it->second.cas && known && *it->second.cas == *known;
        }
        if (completion) completion(inSync);
    };
    try {
        client->storage()->getUserBlobs({blobName}, answer);
    } catch (const std::exception&) {
        if (completion) completion(false);
    }
}

void DorvakHandler::renewAuthToken() {
    ServerSelection::settle();
    const std::string url = RunSettings::serverPath + "mobile_login.json";
    std::string why;
    // Checked before the request is built, since the session goes out in it and the token comes
    // back over the same connection.
    if (!platform::address::tokenTransportAllowed(url, &why)) {
        log()->error("Token renewal not sent: " + why);
        return;
    }
    platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    std::optional<std::string> session = PersistEvents::userSession();
    request.setForm({{"session", session.value_or("")}});
    // Captures nothing of the handler and so needs no watch. The token goes to the client that is
    // current when the reply arrives.
    platform::HttpClient::instance().send(std::move(request), [](const platform::HttpResponse& response) {
        if (!response.ok()) {
            log()->warn("Token renewal failed: " +
                        (response.error.empty() ? std::to_string(response.status) : response.error));
            return;
        }
        Json reply = platform::parseOrderedJsonOrDiscarded(response.body);
        auto it = reply.is_object() ? reply.find("dvAuthToken") : reply.end();
        if (!reply.is_object() || it == reply.end() || !it->is_string()) {
            log()->warn("Token renewal reply without a token");
            return;
        }
        if (GlobalEngine::dorvak) {
            try {
                GlobalEngine::dorvak->authService().setAuthorization(it->get<std::string>());
            } catch (const std::exception&) {
                log()->warn("Token renewal reply holds an unreadable token");
            }
        }
    });
}

// ---- other accounts of this device ----

void DorvakHandler::withAccountClient(const std::shared_ptr<OtherAccount>& account,
                                      std::function<void(const std::string& problem)> then) {
    // Problems and results known at once are posted to the main loop, so "then" does not run
    // inside the caller's own call, just as with a network reply. An empty problem text means the
    // client is ready.
    auto later = [then](const std::string& problem) {
        platform::MainLoop::instance().post([then, problem] { then(problem); });
    };
    // The order matters: an account with a client needs no session, and the session is
    // dereferenced further down only because it was tested here.
    if (!account || account->qid.empty()) return later("no account");
    if (account->client) return later("");
    if (!account->session) return later("no client and no session for " + account->qid);
    // The login request of the other account's own session: a guest who played offline only is
    // known to the server from then on.
    ServerSelection::settle();
    const std::string url = RunSettings::serverPath + "mobile_login.json";
    std::string why;
    if (!platform::address::tokenTransportAllowed(url, &why)) return later("token request not sent: " + why);
    platform::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.setForm({{"platform", RunSettings::platform}, {"session", *account->session}});
    auto watch = alive_.watch();
    platform::HttpClient::instance().send(
        std::move(request), [watch, account, then](const platform::HttpResponse& response) {
            if (!watch) return;
            if (!response.ok()) {
                then("token request failed: " +
                     (response.error.empty() ? std::to_string(response.status) : response.error));
                return;
            }
            Json reply = platform::parseOrderedJsonOrDiscarded(response.body);
            auto it = reply.is_object() ? reply.find("dvAuthToken") : reply.end();
            if (!reply.is_object() || it == reply.end() || !it->is_string()) {
                then("token reply without a token");
                return;
            }
            // A client of its own, so the other account's token does not replace that of the
            // current player.
            auto client = dorvak::Dorvak::create();
            client->init("0.0.0", {{"dv_services_url", RunSettings::dvUrl}, {"mqs_url", RunSettings::mqsUrl}});
            try {
                client->authService().setAuthorization(it->get<std::string>());
            } catch (const std::exception&) {
                then("token reply holds an unreadable token");
                return;
            }
            // The session names the account; a token for another one is not used.
            if (client->authService().Qid() != account->qid) {
                then("the token names another player than " + account->qid);
                return;
            }
            // Set only after the token has been read and its player matched, so a half-prepared
            // client is not left on the account. Later calls find it here and skip the login.
            account->client = client;
            then("");
        });
}

// Hands the blob to the completion as code, message, value and version, without touching m_cas or
// the loaded models. The caller keeps the version and gives it back to saveAccountBlob.
void DorvakHandler::fetchAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                                     AccountFetch completion) {
    withAccountClient(account, [account, blobName, completion](const std::string& problem) {
        if (!completion) return;
        if (!problem.empty()) return completion(dorvak::ErrorCodes::UNKNOWN, problem, nullptr, "");
        auto answer = [blobName, completion](const dorvak::IStorage::Status& status,
                                             const std::optional<dorvak::BlobsResult>& result) {
            const int32_t code = statusCode(status);
            // Code 0 stands for success towards the caller, so an answer with status 0 but no
            // blobs is turned into UNKNOWN.
            if (code != 0 || !result || !result->blobs)
                return completion(code ? code : dorvak::ErrorCodes::UNKNOWN,
                                  "Blob get failed.  Status: " + status.dump(), nullptr, "");
            auto it = result->blobs->find(blobName);
            if (it == result->blobs->end())
                return completion(dorvak::ErrorCodes::UNKNOWN, "Blob get failed.  No entry for blob " + blobName,
                                  nullptr, "");
            const dorvak::BlobEntry& e = it->second;
            // No blob on the server is a success with a null value and an empty version, which
            // saveAccountBlob in turn sends as a first version.
            if (e.error == dorvak::ErrorCodes::BLOB_NOT_FOUND) return completion(0, "", nullptr, "");
            if (e.error != 0 || !e.value || !e.cas)
                return completion(e.error ? e.error : dorvak::ErrorCodes::UNKNOWN,
                                  "Blob get failed.  Blob " + blobName +
                                      " - Result: " + blobsText(*result->blobs).dump(),
                                  nullptr, "");
            // Tested on the raw text, before the parser builds a far larger tree from it.
            if (e.value->size() > MAX_BLOB_BYTES)
                return completion(dorvak::ErrorCodes::BAD_FORMAT,
                                  "Blob " + blobName + " is " + std::to_string(e.value->size()) +
                                      " bytes, more than the " + std::to_string(MAX_BLOB_BYTES) + " a copy may hold",
                                  nullptr, "");
            Json value = platform::parseOrderedJsonOrDiscarded(*e.value);
            if (value.is_discarded() || !value.is_object())
                return completion(dorvak::ErrorCodes::BAD_FORMAT, "Blob " + blobName + " is not a JSON object", nullptr,
                                  "");
            completion(0, "", value, *e.cas);
        };
        try {
            account->client->storage()->getUserBlobs({blobName}, answer);
        } catch (const std::exception& e) {
            completion(dorvak::ErrorCodes::UNKNOWN, std::string("Blob get failed.  ") + e.what(), nullptr, "");
        }
    });
}

// Saves a blob on the version the caller names and returns the new one, which the caller must use
// for its next save, as nothing is recorded here. A version mismatch is reported as a failure at
// once; the server's copy is not compared as in performSaveBlob.
void DorvakHandler::saveAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                                    const Json& blob, const std::string& version, AccountSave completion) {
    withAccountClient(account, [account, blobName, blob, version, completion](const std::string& problem) {
        if (!completion) return;
        if (!problem.empty()) return completion(dorvak::ErrorCodes::UNKNOWN, problem, "");
        // A copy the server never had rests on no version and goes as the first one.
        std::optional<std::string> base;
        // "12" is sent as the base 12, while "" and "null+dirty" leave it empty.
        if (!version.empty() && version != "null" + DIRTY) base = version;
        auto answer = [completion](const dorvak::IStorage::Status& status,
                                   const std::optional<dorvak::CasResult>& result) {
            const int32_t code = statusCode(status);
            if (code == 0 && result && result->cas) return completion(0, "", *result->cas);
            // As in performSaveBlob, status 0 without a version is reported as BAD_FORMAT.
            completion(code ? code : dorvak::ErrorCodes::BAD_FORMAT, "Blob save failed.  Status: " + status.dump(), "");
        };
        try {
            account->client->storage()->saveUserBlob(blobName, blob.dump(), base, answer);
        } catch (const std::exception& e) {
            completion(dorvak::ErrorCodes::UNKNOWN, std::string("Blob save failed.  ") + e.what(), "");
        }
    });
}

} // namespace pondaro
