// The outreach steps: the reminders a deactivation schedules (come-back, energy and free spin),
// opening the game from a reminder or a push, a promotion check, a rate-prompt answer, a push to
// friends, the ad state and a friends-leaderboard fetch. After each step the launch mode and the
// visits waiting in the analytics queue are printed.
#include <iostream>

#include "Runner.h"
#include "extension/AndroidRateBox.h"
#include "extension/AndroidRateBoxEvent.h"
#include "manager/AdManager.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/LeaderboardManager.h"
#include "manager/MenuSession.h"
#include "manager/PlayerProManager.h"
#include "manager/PromoManager.h"
#include "manager/PushNotificationManager.h"
#include "manager/RateNowManager.h"
#include "manager/StatsManager.h"
#include "objects/LevelObject.h"
#include "objects/PromoObject.h"
#include "platform/AppEvents.h"
#include "platform/JsonWriter.h"
#include "platform/MainLoop.h"
#include "platform/ScriptedNativeExtension.h"
#include "platform/Storage.h"
#include "platform/sdk/SdkLocalNotificationsHandler.h"
#include "platform/sdk/SdkPushNotificationsHandler.h"
#include "qdk/Qdk.h"

using namespace pondaro;

namespace profiletool {

namespace {

// The records handed to the SDK's local-notification module (in memory: the scripted SDK; on a
// server run: what the stand-in keeps scheduled).
std::vector<Json> reminderRecords(Runner& r) {
    // A server run reads the state file anew on each call, and a missing or unreadable file gives
    // an empty list instead of a failure. A run in memory goes through the recorded SDK calls in
    // order and parses the JSON text in the first argument, skipping calls whose text doesn't
    // parse.
    std::vector<Json> out;
    if (r.onServer()) {
        auto text = platform::Storage::readFile(
            platform::Storage::storagePath(platform::SdkLocalNotificationsHandler::STATE_FILE));
        auto state = text ? platform::parseJsonStrict(*text) : std::nullopt;
        if (state && state->is_object() && state->contains("scheduled") && (*state)["scheduled"].is_array())
            for (const auto& rec : (*state)["scheduled"]) out.push_back(rec);
        return out;
    }
    for (const auto& c : r.scriptedSdk().calls)
        if (c.name == "localnotifications_queueLocalNotification" && !c.args.empty() && c.args[0].is_string())
            if (auto rec = platform::parseJsonStrict(c.args[0].get<std::string>())) out.push_back(*rec);
    return out;
}

// Returns copies in the order of the calls, so the last entry is the newest one.
std::vector<platform::ScriptedNativeExtension::Call> sdkCalls(Runner& r, const std::string& name) {
    std::vector<platform::ScriptedNativeExtension::Call> out;
    for (const auto& c : r.scriptedSdk().calls)
        if (c.name == name) out.push_back(c);
    return out;
}

// The callback id of the latest registration under that call name (memory runs).
std::string lastCallbackId(Runner& r, const std::string& name, size_t arg, const Step& s) {
    // The arg parameter is the position of the callback id in the call, which differs between SDK
    // functions. The return below relies on s.fail not coming back, since it reads the last call
    // without testing again.
    auto calls = sdkCalls(r, name);
    if (calls.empty() || calls.back().args.size() <= arg || !calls.back().args[arg].is_string())
        s.fail("the game registered no callback with " + name);
    return calls.back().args[arg].get<std::string>();
}

// Answers a callback of the scripted SDK and lets the answer arrive.
void answerMemory(Runner& r, const std::string& id, const Json& payload) {
    // Delivering alone is not enough: the loop is drained so that what the answer sets off has run
    // before the step goes on.
    r.scriptedSdk().deliver(id, payload.dump());
    r.loop().drain();
}

// Maps the words a script uses to the game's own push texts. The map is built on the first call
// and shared after that, so iterators into it stay valid.
const std::map<std::string, std::string>& pushTexts() {
    static const std::map<std::string, std::string> texts = {
        {"request-bubble", PushNotificationManager::REQUESTBUBBLE},
        {"request-energy", PushNotificationManager::REQUEST_ENERGY},
        {"send-energy", PushNotificationManager::SEND_ENERGY},
        {"send-bubble", PushNotificationManager::SENDBUBBLE},
        {"install", PushNotificationManager::INSTALLAPP},
        {"reactivation", PushNotificationManager::REACTIVATION}};
    return texts;
}

// What the steps of this file remember for later steps and for the values that "expect" reads.
// remindersListed is an index into the list of reminderRecords, not a count of reminders still to
// come. lastPromotion and lastBoard start as JSON null, which stands for "no answer yet".
struct State {
    size_t remindersListed = 0;
    Json lastReminderIds = Json::array();
    Json lastPromotion;
    Json lastBoard;
    size_t pushesSent = 0;
};

// A mode outside the three known ones gives "?", so the printout works for it too. The number is
// printed next to the name.
const char* launchName(int mode) {
    switch (mode) {
    case GlobalValue::DIRECT_LAUNCH: return "direct";
    case GlobalValue::LN_LAUNCH: return "local notification";
    case GlobalValue::PN_LAUNCH: return "push";
    }
    return "?";
}

// Counts the waiting records whose function is "visit" by adding each comparison as 0 or 1. Other
// records in the queue are left out.
size_t visitsQueued() {
    size_t n = 0;
    for (const auto& rec : StatsManager::queue()) n += rec.statfunction == "visit";
    return n;
}

} // namespace

// The state is held by a shared pointer that the lambdas copy. It therefore outlives this function
// and all of the steps and values below see the same one.
void addOutreachSteps(Runner& r) {
    auto state = std::make_shared<State>();

    // "reminders": the reminders scheduled since the last listing, one line each.
    r.addStep("reminders", [state](Runner& r, const Step& s) {
        // argc counts the step's own word, so 1 means that no operands are allowed.
        s.argc(1);
        auto records = reminderRecords(r);
        // The server run's file holds the present schedule and not a growing log of calls, so an
        // index from an earlier listing would not fit it and the whole schedule is listed. In
        // memory the index is kept: with 2 listed before and 3 recorded now, just the record at
        // index 2 is printed.
        if (r.onServer()) state->remindersListed = 0;
        // The clock gives milliseconds while the records' times are in seconds. A reminder for
        // second 5000, listed at 4400000 ms, is printed as due in 600 s.
        const double now = double(r.loop().clock().wallMs()) / 1000.0;
        state->lastReminderIds = Json::array();
        for (size_t i = state->remindersListed; i < records.size(); ++i) {
            const Json& rec = records[i];
            const std::string id = rec.value("userinfo", Json::object()).value("notifId", std::string("?"));
            // Collected even in a quiet run, because the value "reminderIds" reads this list. A
            // record without an id adds "?" and so keeps its place.
            state->lastReminderIds.push_back(id);
            if (!r.options().quiet) {
                const double at = rec.value("time", Json(0)).is_number() ? rec["time"].get<double>() : 0;
                std::cout << "reminder " << id << " in " << platform::writeJson(Json(std::llround(at - now)))
                          << " s, badge " << rec.value("badgeNumber", Json(0)).dump() << ": "
                          << rec.value("contentText", std::string()) << "\n";
            }
        }
        // The note has to be set before remindersListed moves up, since it is the difference
        // between the two numbers.
        r.setNote(std::to_string(records.size() - state->remindersListed) + " reminders");
        state->remindersListed = records.size();
    });
    // Gives the ids of the latest "reminders" step, not of everything scheduled so far. It stays
    // an empty array until that step has run.
    r.addValue("reminderIds", [state](Runner&, const Step&) -> Json { return state->lastReminderIds; });

    // "notify-open ID": the player opens the game from that reminder; "push-open": from a push.
    r.addStep("notify-open", [](Runner& r, const Step& s) {
        // The two kinds of run take different ways. On a server the notification handler is asked
        // to open the game with the id. In memory the callback that the game registered is
        // answered with the payload {"data": {"notifId": ID}}.
        s.argc(2);
        if (r.onServer()) {
            platform::SdkLocalNotificationsHandler::openFromNotification(s.w[1]);
            r.loop().drain();
            return;
        }
        answerMemory(r, lastCallbackId(r, "localnotifications_registerLocalNotificationCallback", 0, s),
                     Json{{"data", {{"notifId", s.w[1]}}}});
        // Comes after the answer, so the callback has already been told of the reminder when the
        // activation is announced.
        platform::AppEvents::instance().activate();
    });
    r.addStep("push-open", [](Runner& r, const Step& s) {
        s.argc(1);
        if (r.onServer()) {
            // A push can be opened once the game has registered for it. Without that registration
            // the step fails instead of passing quietly.
            if (!platform::SdkPushNotificationsHandler::openFromPush()) s.fail("the game registered no push callback");
            r.loop().drain();
            return;
        }
        // In this call the callback id is the second argument, at position 1, whereas the
        // local-notification call has it at position 0.
        answerMemory(r, lastCallbackId(r, "pushnotifications_registerCallbackForEvent", 1, s),
                     Json{{"alert", "a push"}});
        platform::AppEvents::instance().activate();
    });

    // "promotion [check|seen|accepted]": whether the server's promotion may show now, or the
    // dialog's record that it was seen or accepted.
    r.addStep("promotion", [state](Runner& r, const Step& s) {
        if (s.w.size() > 2) s.fail("promotion [check|seen|accepted]");
        r.needProfile(s);
        const std::string what = s.w.size() == 2 ? s.w[1] : "check";
        // No manager and a manager without a promotion are treated alike. The step doesn't fail
        // but notes it and sets the value to null, so a script can expect that case.
        auto promo = GlobalValue::promoManager ? GlobalValue::promoManager->getPromo() : nullptr;
        if (!promo) {
            state->lastPromotion = nullptr;
            r.setNote("no promotion in the runtime values");
            return;
        }
        if (what == "check") {
            const bool show = promo->canShow();
            // Of the three words just this one stores an answer. After "seen" or "accepted" the
            // value "promotion" still shows the result of the last check, so a script has to check
            // again to see their effect.
            state->lastPromotion = show;
            r.setNote(promo->promoKey() + (show ? " may show" : " is held back"));
        } else if (what == "seen") {
            promo->setLastSeenAsNow();
            r.setNote(promo->promoKey() + " seen");
        } else if (what == "accepted") {
            promo->setLastAcceptedAsNow();
            r.setNote(promo->promoKey() + " accepted");
        } else {
            s.fail("promotion [check|seen|accepted]");
        }
    });
    // True or false from the last check, or null when no check has run or the last "promotion"
    // step found no promotion.
    r.addValue("promotion", [state](Runner&, const Step&) -> Json { return state->lastPromotion; });

    // "rate LEVEL ANSWER": level LEVEL is won (5 and 9 ask), then the prompt's answer arrives.
    r.addStep("rate", [](Runner& r, const Step& s) {
        s.argc(3);
        // The words are checked before the session is touched, so a mistyped level or answer fails
        // without having changed the selected level.
        const int64_t level = parseInt(s.w[1], s.where);
        static const std::vector<std::string> answers = {
            AndroidRateBoxEvent::RATE_SELECTED, AndroidRateBoxEvent::LATER_SELECTED,
            AndroidRateBoxEvent::NEVER_SELECTED, AndroidRateBoxEvent::NETWORK_UNAVAILABLE};
        if (std::find(answers.begin(), answers.end(), s.w[2]) == answers.end())
            s.fail("the answers are RATE_SELECTED, LATER_SELECTED, NEVER_SELECTED, NETWORK_UNAVAILABLE");
        if (!GlobalValue::rateNowManager) s.fail("no rate manager");
        // A bare level object that gets nothing but its name here, such as "LEVEL_5" for level 5.
        // It stays selected after the step, and any level chosen before is replaced.
        MenuSession::get().selectLevelObj = std::make_shared<LevelObject>();
        MenuSession::get().selectLevelObj->name = "LEVEL_" + std::to_string(level);
        // Once either flag is set the manager is not asked at all, and the step ends with a note
        // instead of a failure.
        if (GlobalValue::hasRated || GlobalValue::isNeverRate) {
            r.setNote("not asked: the player has answered for this run");
            return;
        }
        // Set on each run of the step, to false as well, so that a "rate 5" followed by "rate 6"
        // doesn't carry the flag over.
        GlobalValue::hasPassSpecialLevel = level == 5 || level == 9;
        // The count of prompts before and after the call tells whether the manager asked. If it
        // goes from 2 to 3 the player was asked. If it stays at 2 the step ends with "not asked"
        // and sends no answer.
        const int before = GlobalValue::rateNowManager->prompts();
        GlobalValue::rateNowManager->shouldShowRateNow(true);
        const bool asked = GlobalValue::rateNowManager->prompts() > before;
        if (!asked) {
            r.setNote("not asked");
            return;
        }
        // Fetched after the prompt was shown. The answer is dispatched on it as an event, so it
        // reaches the game through the listeners and not by a direct call to the manager.
        auto* context = AndroidRateBox::context();
        if (!context) s.fail("the rate prompt has no context");
        AndroidRateBoxEvent answer(s.w[2]);
        context->dispatchEvent(answer);
        r.setNote("asked, answered " + s.w[2]);
    });
    r.addValue("hasRated", [](Runner&, const Step&) -> Json { return GlobalValue::hasRated; });
    r.addValue("neverRate", [](Runner&, const Step&) -> Json { return GlobalValue::isNeverRate; });
    // "rateHold.LEVEL" reads the number kept in the register file under the cancel prefix followed
    // by LEVEL. It gives 0 when nothing is stored there and null when there is no config manager,
    // so the two cases can be told apart.
    r.addField("rateHold.", [](Runner&, const std::string& level, const Step&) -> Json {
        if (!GlobalValue::configManager) return nullptr;
        return GlobalValue::configManager->getNumber(ConfigManager::REGISTER_FILE,
                                                     RateNowManager::CANCEL_KEY_PREFIX + level, 0);
    });

    // "push KIND QID...": one of the game's push texts to friends (push notifications are set up
    // first, as the first social login of a run does).
    r.addStep("push", [state](Runner& r, const Step& s) {
        // At least one QID is needed, so the list built below is never empty.
        if (s.w.size() < 3)
            s.fail("push KIND QID... (KIND: request-bubble, request-energy, send-energy, send-bubble, install, "
                   "reactivation)");
        r.needProfile(s);
        auto it = pushTexts().find(s.w[1]);
        if (it == pushTexts().end()) s.fail("unknown push \"" + s.w[1] + "\"");
        // The manager is created by the first push of a run and kept for later ones, while init is
        // called on each push.
        if (!GlobalValue::pushNotificationManager)
            GlobalValue::pushNotificationManager = std::make_shared<PushNotificationManager>();
        GlobalValue::pushNotificationManager->init("1");
        // The words after the kind are the friends' qids, in the order they were given.
        std::vector<std::string> qids(s.w.begin() + 2, s.w.end());
        GlobalValue::pushNotificationManager->sendPushToFriends(qids, it->second);
        r.loop().drain();
        // Counts the qids addressed, repeated ones included. It is not taken from the SDK's calls,
        // so it says nothing about what was delivered.
        state->pushesSent += qids.size();
        // The note shows the text as the player's own first and last name make it. That is one
        // reason why the step needs a profile.
        r.setNote(std::to_string(qids.size()) + " pushes: " +
                  PushNotificationManager::messageFor(it->second, r.ppm().myFirstName(), r.ppm().myLastName()));
    });
    r.addValue("pushes", [state](Runner&, const Step&) -> Json { return state->pushesSent; });

    // "ads [begin|pause|resume]": the ad manager's state, after the call when one is named.
    r.addStep("ads", [](Runner& r, const Step& s) {
        if (s.w.size() > 2) s.fail("ads [begin|pause|resume]");
        // A reference to the game's own manager, so begin, pause and resume act on the state that
        // the game itself uses.
        auto& ads = GlobalValue::adManager;
        if (!ads) s.fail("no ad manager");
        // An empty word means that the state is just reported. Even then one frame is run below,
        // so a due retry can still happen.
        const std::string what = s.w.size() == 2 ? s.w[1] : "";
        if (what == "begin")
            ads->begin();
        else if (what == "pause")
            ads->pause();
        else if (what == "resume")
            ads->resume();
        else if (!what.empty())
            s.fail("ads [begin|pause|resume]");
        // The retry runs on frames: one frame lets it catch up with the time advanced.
        r.loop().frame();
        // Lets whatever that frame set off finish, so that the note describes the state after it.
        r.loop().drain();
        // Reads like "started, enabled, not allowed". Whether the ads are started comes from a
        // flag of the class, the other parts from the manager itself.
        r.setNote(std::string(AdManager::isInit ? "started" : "not started") +
                  (ads->enabled() ? ", enabled" : ", switched off") + (ads->retrying() ? ", retrying" : "") +
                  (ads->adsAllowed() ? "" : ", not allowed"));
    });
    r.addValue("adsStarted", [](Runner&, const Step&) -> Json { return AdManager::isInit; });

    // "leaderboard LEVEL AMOUNT [ANSWER]": the level's friends board; a run in memory answers
    // with ANSWER (JSON), a server run with the stand-in's boards.
    r.addStep("leaderboard", [state](Runner& r, const Step& s) {
        // Two operands are enough on a server. The third, the answer, is asked for further down
        // when the run is in memory.
        if (s.w.size() < 3) s.fail("leaderboard LEVEL AMOUNT [answer JSON]");
        r.needProfile(s);
        const int64_t amount = parseInt(s.w[2], s.where);
        // Has to come before the cast to uint32_t, which would turn -1 into 4294967295.
        if (amount < 0) s.fail("the amount is 0 (all) or more");
        // Cleared before the request, so that a request left without an answer shows as null and
        // not as the board of an earlier step.
        state->lastBoard = nullptr;
        // The callback holds the shared state, so it has a place to write to even if it is called
        // after this step has ended.
        LeaderboardManager::getTopList(s.w[1], uint32_t(amount), [state](const Json& a) { state->lastBoard = a; });
        if (r.onServer()) {
            r.loop().drain();
        } else {
            if (s.w.size() < 4) s.fail("a run in memory needs the board's answer: leaderboard LEVEL AMOUNT {json}");
            // The request above has to be made first, because it is the call that carries the
            // callback id, at position 0. The answer runs from the fourth word to the end of the
            // step and has to be JSON.
            answerMemory(r, lastCallbackId(r, "leaderboard_getList", 0, s), parseJson(s.rest(3), s.where));
        }
        if (state->lastBoard.is_null()) {
            r.setNote("no answer");
        } else if (state->lastBoard.value("errorCode", Json(-1)) == 0) {
            r.setNote(std::to_string(state->lastBoard["records"].size()) + " records");
            if (!r.options().quiet)
                for (const auto& rec : state->lastBoard["records"]) std::cout << "board: " << rec.dump() << "\n";
        } else {
            r.setNote("error " + state->lastBoard.value("errorCode", Json()).dump() + ": " +
                      state->lastBoard.value("errorStr", Json("")).dump());
        }
    });
    r.addValue("leaderboard", [state](Runner&, const Step&) -> Json { return state->lastBoard; });
    // "leaderboard.FIELD" looks the field up in the last board's answer, so error fields can be
    // expected as well as records.
    r.addField("leaderboard.", [state](Runner&, const std::string& field, const Step&) -> Json {
        return fieldAt(state->lastBoard, field);
    });
    // The qids of the records of the last board, in order.
    r.addValue("boardQids", [state](Runner&, const Step&) -> Json {
        // A record without a qid adds a null, so the positions here match those of the records.
        // Without a board, or after an answer without records, the array is empty.
        Json qids = Json::array();
        if (state->lastBoard.is_object() && state->lastBoard.contains("records"))
            for (const auto& rec : state->lastBoard["records"]) qids.push_back(rec.value("qid", Json()));
        return qids;
    });
    // Gives the number and not the name that the printout shows, so "expect" has to compare with
    // the number.
    r.addValue("launchMode", [](Runner&, const Step&) -> Json { return GlobalValue::launchMode; });
    r.addValue("visits", [](Runner&, const Step&) -> Json { return visitsQueued(); });

    // Reads the values at the time of printing and changes none of them. It works without a
    // profile, because launch mode and queue are kept outside of it.
    r.addPrint([](Runner&, std::ostream& out) {
        out << "launch: " << launchName(GlobalValue::launchMode) << " (" << GlobalValue::launchMode
            << "), visits queued " << visitsQueued() << "\n";
    });
}

} // namespace profiletool
