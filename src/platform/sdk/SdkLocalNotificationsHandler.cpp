/*
 * Imitates a device's reminder service: requests change a state file, and a main-loop timer moves
 * records from "scheduled" to "delivered" when their time comes. The file is read before each
 * change and written after it, so no copy of the lists lives in memory. Leaving the foreground
 * delivers what is already due and arms the timer for the earliest remaining record; each firing
 * does the same again. Opening from a notification takes another path, through the callback id the
 * game registered or, at launch, through an id held until it registers one.
 */
#include "platform/sdk/SdkLocalNotificationsHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/AppEvents.h"
#include "platform/ErrorHook.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/sdk/DesktopSdkExtension.h"

namespace platform {

namespace {
using Json = nlohmann::ordered_json;
Json emptyState() { return Json{{"scheduled", Json::array()}, {"delivered", Json::array()}, {"badgeNumber", 0}}; }

// Epoch milliseconds the record is due at; none when its "time" is not a number.
std::optional<int64_t> dueMs(const Json& record) {
    // "time" is in seconds and may have a fraction: 1700000000.5 becomes 1700000000500. The limit
    // of 9e15 keeps the value well inside int64_t, so neither the rounding nor a later subtraction
    // of the clock can overflow.
    auto t = record.find("time");
    if (t == record.end() || !t->is_number()) return std::nullopt;
    double ms = t->get<double>() * 1000.0;
    if (!std::isfinite(ms) || std::fabs(ms) > 9e15) return std::nullopt;
    return int64_t(std::llround(ms));
}

// The id for the journal line: a non-zero integer "notifId" of the record wins, then a string one
// inside "userinfo", else "?". A record {"notifId":0,"userinfo":{"notifId":"gift"}} gives "gift".
std::string idOf(const Json& record) {
    auto n = record.find("notifId");
    if (n != record.end() && n->is_number_integer() && n->get<int64_t>() != 0) return std::to_string(n->get<int64_t>());
    auto info = record.find("userinfo");
    if (info != record.end() && info->is_object()) {
        auto i = info->find("notifId");
        if (i != info->end() && i->is_string()) return i->get<std::string>();
    }
    return "?";
}
} // namespace

// The newest handler becomes the one that openFromNotification reaches. The listener holds a bare
// this, so it checks the liveness watch before using it.
SdkLocalNotificationsHandler::SdkLocalNotificationsHandler() {
    s_current = this;
    deactivateToken_ =
        AppEvents::instance().addEventListener(AppEvents::DEACTIVATE, [this, alive = alive_.watch()](Event&) {
            if (!alive) return;
            // Delivery comes first, so records that fell due while the app was active go out at
            // once and the timer is set just for those left.
            deliverDue();
            rearm();
        });
}

SdkLocalNotificationsHandler::~SdkLocalNotificationsHandler() {
    // A newer handler may already have taken the place; it must not be cleared by the older one
    // going away.
    if (s_current == this) s_current = nullptr;
    if (timer_) MainLoop::instance().clearTimer(*timer_);
    AppEvents::instance().removeEventListener(deactivateToken_);
}

// Whatever the file holds, the result has both lists as arrays, which the callers index and append
// to without checking. Damage is reported and read as an empty state.
Json SdkLocalNotificationsHandler::readState() const {
    const std::string file = Storage::storagePath(STATE_FILE);
    if (!Storage::exists(file)) return emptyState();
    std::string why;
    auto text = Storage::readFile(file, &why);
    std::optional<Json> state;
    if (text) state = parseJsonStrict(*text, &why);
    if (!state || !state->is_object() || !state->contains("scheduled") || !(*state)["scheduled"].is_array()) {
        ErrorHook::report("desktop SDK", STATE_FILE + " is damaged (" + (why.empty() ? "no \"scheduled\" list" : why) +
                                             "); it is replaced at the next change");
        return emptyState();
    }
    if (!state->contains("delivered") || !(*state)["delivered"].is_array()) (*state)["delivered"] = Json::array();
    return *state;
}

// A failed write is only reported. The next readState then sees whatever the file held before, as
// nothing is kept in memory.
void SdkLocalNotificationsHandler::writeState(const Json& state) {
    std::string why;
    if (!Storage::writeFileAtomic(Storage::storagePath(STATE_FILE), writeJson(state) + "\n", &why))
        ErrorHook::report("desktop SDK", "could not write " + STATE_FILE + ": " + why);
}

Json SdkLocalNotificationsHandler::scheduled() const { return readState()["scheduled"]; }
Json SdkLocalNotificationsHandler::delivered() const { return readState()["delivered"]; }

// Must follow whatever can change the earliest due time. The old timer is cleared first, so at
// most one is pending, and while the app is active none is.
void SdkLocalNotificationsHandler::rearm() {
    auto& loop = MainLoop::instance();
    if (timer_) loop.clearTimer(*timer_);
    timer_.reset();
    // Only an app in the background shows reminders; leaving it arms the timer again.
    if (AppEvents::instance().isActive()) return;
    std::optional<int64_t> earliest;
    const Json state = readState();
    // Records without a usable time take no part in the search; if there are no others, no timer
    // is set.
    for (const auto& record : state["scheduled"])
        if (auto due = dueMs(record); due && (!earliest || *due < *earliest)) earliest = due;
    if (!earliest) return;
    // A clock set back meanwhile leaves the record not yet due: the next check comes then.
    const int64_t delay = std::max<int64_t>(0, *earliest - loop.clock().wallMs());
    timer_ = loop.setTimeout(delay, [this, alive = alive_.watch()] {
        if (!alive) return;
        // This timer has just fired, so its id is forgotten before rearm() would try to clear it.
        timer_.reset();
        deliverDue();
        rearm();
    });
}

void SdkLocalNotificationsHandler::deliverDue() {
    if (AppEvents::instance().isActive()) return;
    Json state = readState();
    const int64_t now = MainLoop::instance().clock().wallMs();
    Json keep = Json::array();
    std::vector<std::pair<int64_t, Json>> due;
    for (auto& record : state["scheduled"]) {
        auto at = dueMs(record);
        // Due includes the exact millisecond. A record without a usable time is kept and stays
        // scheduled until a cancel.
        if (!at || *at > now)
            keep.push_back(record);
        else
            due.emplace_back(*at, record);
    }
    // Nothing moved, so the file is not rewritten.
    if (due.empty()) return;
    // Journal lines come out by due time, not by queue order: 30, 10, 20 is delivered as 10, 20,
    // 30. Equal times keep their queue order.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [at, record] : due) {
        const auto text = record.find("contentText");
        if (auto* h = host())
            h->journal("deliver " + idOf(record) + " " +
                       (text != record.end() && text->is_string() ? text->get<std::string>() : std::string()));
        state["delivered"].push_back(record);
    }
    state["scheduled"] = std::move(keep);
    writeState(state);
}

// The callback id is not used up by an answer, so one registration serves every later opening.
void SdkLocalNotificationsHandler::answerOpen(const std::string& id) {
    if (auto* h = host()) h->answer(callbackId_, Json{{"data", Json{{"notifId", id}}}});
}

// The app is activated in either case, even without a handler; the result only tells whether the
// game's callback was answered.
bool SdkLocalNotificationsHandler::openFromNotification(const std::string& id) {
    SdkLocalNotificationsHandler* self = s_current;
    const bool answered = self && self->host() && !self->callbackId_.empty();
    if (answered) {
        self->answerOpen(id);
    } else if (self && self->host()) {
        self->host()->journal("notify-open " + id + ": the game registered no notification callback");
    }
    // After the callback's answer, which the context delivers on the next turn.
    MainLoop::instance().post([] { AppEvents::instance().activate(); });
    return answered;
}

NativeValue SdkLocalNotificationsHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    if (op == "queueLocalNotification") {
        std::string why;
        auto message = parseJsonStrict(textArg(args, 0), &why);
        if (!message || !message->is_object()) {
            ErrorHook::report("desktop SDK", "a local notification that is not a JSON record was not scheduled (" +
                                                 (why.empty() ? "not a record" : why) + ")");
            return nullptr;
        }
        Json state = readState();
        state["scheduled"].push_back(*message);
        writeState(state);
        // The new record may be due before the one the timer waits for.
        rearm();
    } else if (op == "cancelScheduledNotifications") {
        // The timer may stay armed: when it fires it finds no record, delivers nothing and is not
        // set again.
        Json state = readState();
        state["scheduled"] = Json::array();
        state["delivered"] = Json::array();
        writeState(state);
    } else if (op == "setApplicationBadgeNumberToZero") {
        Json state = readState();
        state["badgeNumber"] = 0;
        writeState(state);
    } else if (op == "registerLocalNotificationCallback") {
        callbackId_ = textArg(args, 0);
        // A launch from a notification reaches the first callback the game registers.
        if (s_launchId && !callbackId_.empty()) {
            // Copied and cleared before answering, so the launch id reaches one registration only
            // and a later one does not get it again.
            const std::string id = *s_launchId;
            s_launchId.reset();
            answerOpen(id);
        }
    }
    // "initialize": nothing to set up.
    return nullptr;
}

namespace {
// Registered during static initialisation. The reset drops only the pending launch id; handlers
// and the state file are left alone.
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::platform, "SdkLocalNotificationsHandler", [] { SdkLocalNotificationsHandler::resetForTests(); });
} // namespace

} // namespace platform
