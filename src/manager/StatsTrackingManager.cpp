/*
 * Turns game events into analytics records by choosing texts for the columns counter, kingdom,
 * phylum, class, family and genus and a number for the value, then hands them to StatsManager,
 * which queues all but payments. The singleton keeps the session's first rank and the last energy
 * total, so that only news is reported. record() is a second way in: it picks a method by name and
 * converts JSON arguments. records() reads back what is queued. Methods that look up the running
 * level throw std::logic_error without one, which hud() and record() catch.
 */
#include "manager/StatsTrackingManager.h"

#include <cmath>
#include <stdexcept>

#include "kit/Navigator.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/RunningLevel.h"
#include "manager/StatsManager.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/ScriptValue.h"
#include "platform/Text.h"

namespace pondaro {

namespace {

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<StatsTrackingManager>();
    return logger;
}

const std::string GAMEPLAY = "gameplay";
const std::string HOW_LEVEL_ENDED = "how_level_ended";

// Gives figures the text form that the family and genus columns need; the value column alone takes
// a number.
std::string num(double v) { return platform::script::numberToString(v); }

// The main loop's clock in milliseconds. The timing and ftue counts send it as their value in
// place of the default 1.
int64_t msSinceStart() { return platform::MainLoop::instance().nowMs(); }

// The running level's number text; throws without a running level.
std::string runningLevel() {
    // Throwing instead of returning an empty text keeps callers from queuing a record that names
    // no level.
    const auto& level = RunningLevel::get();
    if (!level.running()) throw std::logic_error("levelName is null");
    return level.levelName();
}

// The runtime's version text: platform code, a blank, major,minor,build,revision.
std::string versionText() {
    // Padding makes the four indexes below valid for a short version: 1.2 gives "LNX 1,2,0,0".
    // Parts after the fourth are left out.
    auto parts = platform::text::split(platform::Device::appVersion(), '.');
    while (parts.size() < 4) parts.push_back("0");
    return "LNX " + parts[0] + "," + parts[1] + "," + parts[2] + "," + parts[3];
}

// Counts a ui_nav event with the current location as class. In a level, family holds the level
// name, and nothing is counted if the game scene shows but no level runs. Elsewhere family stays
// empty and the event still counts.
void hud(const std::string& phylum) {
    std::string where = StatsTrackingManager::location();
    std::string family;
    if (where == "in_level") {
        try {
            family = runningLevel();
        } catch (const std::logic_error&) {
            log()->debug("levelName is null");
            return;
        }
    }
    StatsManager::count("ui_nav", "hud", phylum, where, family);
}

} // namespace

// Refuses a further object once instance() has stored one; s_constructing marks the construction
// that instance() does itself.
StatsTrackingManager::StatsTrackingManager() {
    if (s_instance && !s_constructing) throw std::logic_error("use instance method to get a StatsTrackingManager");
}

StatsTrackingManager& StatsTrackingManager::instance() {
    if (!s_instance) {
        s_constructing = true;
        s_instance = std::make_unique<StatsTrackingManager>();
        s_constructing = false;
    }
    return *s_instance;
}

// Uses the text after the last '@', or the whole name without one: "a@b@12" and "12" both give 12.
// Text that yields no finite number gives 0, so milestones built on it are still sent.
int StatsTrackingManager::extractLevelNumber(const std::string& levelName) {
    size_t at = levelName.rfind('@');
    std::string part = at == std::string::npos ? levelName : levelName.substr(at + 1);
    double v = platform::script::toNumber(part);
    return std::isfinite(v) ? platform::script::toInt32(v) : 0;
}

// The scene name decides, not whether a level is running, which is why hud() checks for the level
// separately. Without a navigator, or in another scene, the result is empty.
std::string StatsTrackingManager::location() {
    auto* main = Navigator::current();
    if (!main) return "";
    if (main->currentSceneName() == Navigator::GAME_SCENE) return "in_level";
    if (main->currentSceneName() == Navigator::GAME_MENU_SCENE) return "map";
    return "";
}

void StatsTrackingManager::logLoadingInit() {
    StatsManager::count("timing", TIMING_LOADAPP, "", "", "", "", msSinceStart());
}

void StatsTrackingManager::logInteractive() {
    StatsManager::count("timing", TIMING_INTERACTIVE, "", "", "", "", msSinceStart());
}

void StatsTrackingManager::onInstall(const std::string& channel, const std::string& gameId, const std::string& clientId,
                                     const std::string& userId, int64_t value) {
    StatsManager::installMobile(channel, gameId, clientId, userId, value);
}

void StatsTrackingManager::logStartSession(int cash, int coins, int energy, int dollar) {
    StatsManager::count("start_session", "cash", "", "", "", "", cash);
    StatsManager::count("start_session", "coins", "", "", "", "", coins);
    StatsManager::count("start_session", "energy", "", "", "", "", energy);
    StatsManager::count("start_session", "dollar", "", "", "", "", dollar);
    std::string version = versionText();
    // Undoes the format of versionText(): the part after the blank is split at the commas and the
    // first two numbers are counted, "1" and "2" for "LNX 1,2,0,0".
    auto numbers = platform::text::split(version.substr(version.find(' ') + 1), ',');
    StatsManager::count("flash_version", numbers.size() > 0 ? numbers[0] : "", numbers.size() > 1 ? numbers[1] : "");
    StatsManager::count("useragent", platform::Device::osDescription(), version);
    StatsManager::language("en_US", false);
}

void StatsTrackingManager::associateKey(const std::string& key, const std::string& value, const std::string& networkId,
                                        const std::string& gameId, const std::string& clientId,
                                        const std::string& userId, const std::string& value2,
                                        const std::string& value3) {
    StatsManager::associateKey(key, value, networkId, gameId, clientId, userId, value2, value3);
}

void StatsTrackingManager::onVisit(const std::string& source, const std::string& affiliate, bool active) {
    StatsManager::visit(source, affiliate, active);
}

void StatsTrackingManager::logShowFtue(const std::string& level) {
    StatsManager::count("ftue", level, "", "", "", "", msSinceStart());
}

// The count carries the full level text and the milestone its number, so "a@12" goes out as "a@12"
// and as 12.
void StatsTrackingManager::logLevelStarted(const std::string& level) {
    StatsManager::count(GAMEPLAY, level, "level_started");
    StatsManager::milestone("level_start", extractLevelNumber(level));
}

void StatsTrackingManager::logDesperateBuy(const std::string& phylum, const std::string& qclass,
                                           const std::string& level, int times) {
    StatsManager::count("dialog", "desperate_buy_view", phylum, qclass, level, std::to_string(times));
}

void StatsTrackingManager::logDesperateBuyClose(const std::string& phylum, const std::string& qclass,
                                                const std::string& level) {
    StatsManager::count("dialog", "desperate_buy_close", phylum, qclass, level);
}

void StatsTrackingManager::onAddCashClicked() { hud("pondaro_cash_add"); }
void StatsTrackingManager::onAddCoinClicked() { hud("pondaro_coin_add"); }
void StatsTrackingManager::onAddEnergyBarClicked() { hud("energy_bar_add"); }

void StatsTrackingManager::milestone(const std::string& name, double value) { StatsManager::milestone(name, value); }

void StatsTrackingManager::logLevelScore(const std::string& level, int64_t score, int64_t stars) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "points", "", num(double(stars)), score);
}

// Mirrors logLevelScore(): here the stars are the value and the score is the genus text, and the
// arguments change places too. Both methods take two int64_t, so a mix-up still compiles.
void StatsTrackingManager::logLevelRank(const std::string& level, int64_t stars, int64_t score) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "stars_earned", "", num(double(score)), stars);
}

void StatsTrackingManager::logBubblesLeft(const std::string& level, int64_t bubbles, int64_t score) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "bubbles_left", "", num(double(score)), bubbles);
}

void StatsTrackingManager::logLevelHoles(const std::string& level, int64_t holes, int64_t score) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "holes_cleared", "", num(double(score)), holes);
}

// The gain is the value, the old star count goes into family and the new one into genus: a step
// from one star to three sends 2, "1" and "3".
void StatsTrackingManager::logRankIncrease(const std::string& level, int64_t gained, int64_t oldStars, int64_t stars) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "new_stars_earned", num(double(oldStars)), num(double(stars)),
                        gained);
}

void StatsTrackingManager::logPointsToRank(const std::string& level, int64_t points, int64_t nextRank) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "points_to_star", "", num(double(nextRank)), points);
}

void StatsTrackingManager::logRoundTime(const std::string& level, double ms, int64_t score) {
    // Whole seconds, cut and not rounded: 61999 ms gives 61. NaN and infinity become 0 because
    // converting them to int64_t is undefined behaviour.
    double seconds = std::isfinite(ms) ? std::trunc(ms / 1000) : 0;
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "round_timer", "", num(double(score)), int64_t(seconds));
}

void StatsTrackingManager::logFireCount(const std::string& level, int64_t n) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "fire", "", "", n);
}

// Queues one record per key, with the key in family and the amount as value, so {"x": 2, "y": 1}
// gives two. Anything but an object queues nothing; record() relies on that when it passes null
// for an absent argument.
void StatsTrackingManager::logPowerUpsUsed(const std::string& level, const nlohmann::json& used) {
    if (!used.is_object()) return;
    for (auto it = used.begin(); it != used.end(); ++it)
        StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "powerup", it.key(), "",
                            platform::script::toInt32(platform::script::toNumber(*it)));
}

void StatsTrackingManager::logBubbleSwap(int64_t n) {
    // The level is looked up and not passed in, so the call throws std::logic_error while no level
    // runs; a direct caller has to expect that.
    StatsManager::count(GAMEPLAY, runningLevel(), HOW_LEVEL_ENDED, "space_bar_swap", "", "", n);
}

void StatsTrackingManager::logReplay(const std::string& level) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "replay");
}

void StatsTrackingManager::logFps(const std::string& level, double fps) {
    // The level sits in phylum here, not in kingdom as in the gameplay counts. A rate of 59.9 is
    // cut to 59.
    StatsManager::count("performance", "fps_level", level, platform::Device::osDescription(), "", "",
                        std::isfinite(fps) ? int64_t(std::trunc(fps)) : 0);
}

void StatsTrackingManager::onDialogViewed(const std::string& kingdom, const std::string& qclass) {
    StatsManager::count("dialog", kingdom, "view", qclass);
}

void StatsTrackingManager::logGameWon(int64_t stars, int64_t score) {
    // Looked up before anything is queued, so without a running level the exception leaves neither
    // the count nor the milestone behind.
    std::string level = runningLevel();
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "win", num(double(stars)), "", score);
    StatsManager::milestone("level_complete_win", extractLevelNumber(level));
}

// lossReasonCode() shortens the reason for the family column. An unknown reason leaves that column
// empty, but the loss is still counted.
void StatsTrackingManager::logGameLost(const std::string& reason, int64_t bubblesLeft, int64_t score) {
    std::string level = runningLevel();
    StatsManager::milestone("Level_complete_loss", extractLevelNumber(level));
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "loss", lossReasonCode(reason), num(double(bubblesLeft)),
                        score);
}

// Matches the exact text, case included. Running out of bubbles and an expired revival share one
// code, so the records cannot tell them apart.
std::string StatsTrackingManager::lossReasonCode(const std::string& reason) {
    if (reason == "OutOfBubbles" || reason == "DesperateRevivalExpired") return "no_more_bubbles";
    if (reason == "ScoreTooLow") return "no_stars";
    if (reason == "BasketBomb") return "basket_bomb";
    if (reason == "HitPoacher") return "poacher_trap";
    if (reason == "RackBombBlew") return "rack_bomb";
    return "";
}

void StatsTrackingManager::transaction(const nlohmann::json& t) {
    // An absent key, or a t that is no object, gives an empty text, so a record is queued in any
    // case. contains() has to come first because the const operator[] requires an existing key.
    auto get = [&](const char* k) {
        return t.is_object() && t.contains(k) ? platform::script::toString(t[k]) : std::string();
    };
    StatsManager::count("transaction", get("kingdom"), get("phylum"), get("qclass"), get("family"), get("genus"));
}

void StatsTrackingManager::logEnergy(const std::string& kingdom, const std::string& phylum, int64_t energy,
                                     int64_t delta, int64_t remaining) {
    StatsManager::count("energy", kingdom, phylum, "", "", "", energy);
    // Goods records go to the batcher for paying players only, and it drops them.
    if (!GlobalValue::playerProManager || !GlobalValue::playerProManager->isPayer()) return;
    // The sign of delta picks the kind, with 0 counting as goodsPurchase, and delta is stored with
    // its sign. Until the next pass the record takes up a place in the bounded queue.
    StatsManager::addStatDataToBatch(delta < 0 ? "goodsUse" : "goodsPurchase",
                                     nlohmann::ordered_json::array({"", "energy", "consumable", delta, remaining}));
}

void StatsTrackingManager::logEnergyFromCrewGate(const std::string& qclass, int64_t energy) {
    StatsManager::count("energy", "earn", "pass_crew_gate", qclass, "", "", energy);
}

void StatsTrackingManager::logBasketBubbles(const std::string& level, int64_t bubbles) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "basket_bubbles_remaining", "", "", bubbles);
}

void StatsTrackingManager::logLeaderboardPosition(const std::string& level, int64_t position) {
    StatsManager::count(GAMEPLAY, level, HOW_LEVEL_ENDED, "level_leaderboard_position", "", "", position);
}

void StatsTrackingManager::logJackpotBubbleUsed(const std::string& level, const std::string& type,
                                                const std::string& name) {
    StatsManager::count(GAMEPLAY, level, "jackpot_bubble_use", type, name);
}

void StatsTrackingManager::logQCache(int64_t value) {
    StatsManager::count("start_session", "qcache", "", "", "", "", value);
}

void StatsTrackingManager::logGameItemAvailable(const std::string& item) {
    StatsManager::count("powerup_unlock_natural", item);
}

void StatsTrackingManager::logLevelJustUnlocked(const std::string& levelName) {
    StatsManager::milestone("level_up", extractLevelNumber(levelName));
}

// Reports the first rank alone: startSessionRank is -1 until then and holds the rank afterwards,
// so later calls return at once.
void StatsTrackingManager::logRankChanged(int rank) {
    auto& self = instance();
    if (self.startSessionRank != -1) return;
    self.startSessionRank = rank;
    StatsManager::count("start_session", "stars", "", "", "", "", rank);
}

// Takes the new total and counts the change against the stored one: 5 to 3 gives spend 2, 3 to 7
// gives earn 4, and an equal total gives nothing. Widening to int64_t keeps the subtraction from
// overflowing int.
void StatsTrackingManager::logEnergyChanged(int value) {
    auto& self = instance();
    int64_t difference = int64_t(value) - self.energy;
    self.energy = value;
    if (difference < 0)
        StatsManager::count("energy", "spend", "", "", "", "", -difference);
    else if (difference > 0)
        StatsManager::count("energy", "earn", "", "", "", "", difference);
}

void StatsTrackingManager::onPermissionDialogClosed(bool accepted) {
    if (accepted) StatsManager::milestone("installed_app", 1);
}

void StatsTrackingManager::onGameEntryMovie() {
    StatsManager::milestone("Movie_FTUE", 1);
    StatsManager::count("dialog", "movie_FTUE", "view");
}

void StatsTrackingManager::uiNav(const std::string& kingdom, const std::string& phylum, const std::string& qclass) {
    StatsManager::count("ui_nav", kingdom, phylum, qclass);
}

void StatsTrackingManager::onDialogClosed(const std::string& kingdom, const std::string& qclass) {
    StatsManager::count("dialog", kingdom, "close", qclass);
}

void StatsTrackingManager::onDialogClicked(const std::string& kingdom, const std::string& phylum,
                                           const std::string& qclass, const std::string& family) {
    StatsManager::count("dialog", kingdom, phylum, qclass, family);
}

void StatsTrackingManager::onDialogSend(const std::string& kingdom, const std::string& qclass) {
    StatsManager::count("dialog", kingdom, "send", qclass);
}

// sent goes into family as text when it is positive; 0 or less leaves the column empty and does
// not show as "0".
void StatsTrackingManager::mfsDialog(const std::string& dialog, const std::string& item, const std::string& source,
                                     int sent) {
    StatsManager::count("dialog", dialog, item, source, sent > 0 ? std::to_string(sent) : "");
}

void StatsTrackingManager::featureLevelsDialog(const std::string& feature, const std::string& item,
                                               const std::string& source) {
    StatsManager::count("dialog", feature, item, source);
}

void StatsTrackingManager::featureLevelsClick(const std::string& feature, const std::string& source) {
    StatsManager::count("dialog", feature, "click", source);
}

// Bypasses the queue, so a payment goes out even while sending is switched off.
void StatsTrackingManager::paymentWithAmount(int32_t amount, const std::string& currency, int32_t providerCode,
                                             const std::string& bundle, double priceUsd,
                                             const std::string& transactionId) {
    StatsManager::paymentWithAmount(amount, currency, providerCode, bundle, priceUsd, transactionId);
}

// Calls a method by its name with positional arguments: "logLevelScore" with ["a@12", 500, 3] logs
// score 500 and 3 stars for "a@12". Absent arguments become an empty text or 0, and surplus ones
// are ignored. A new log method needs a branch here to be reachable by name.
void StatsTrackingManager::record(const std::string& call, const nlohmann::json& args) {
    auto s = [&](size_t i) { return i < args.size() ? platform::script::toString(args[i]) : std::string(); };
    auto n = [&](size_t i) -> double {
        double v = i < args.size() ? platform::script::toNumber(args[i]) : 0;
        // Non-finite numbers become 0 before i casts them to int64_t, where NaN or infinity would
        // be undefined behaviour.
        return std::isfinite(v) ? v : 0;
    };
    auto i = [&](size_t k) { return int64_t(std::trunc(n(k))); };
    try {
        if (call == "logLevelStarted")
            logLevelStarted(s(0));
        else if (call == "logLevelScore")
            logLevelScore(s(0), i(1), i(2));
        else if (call == "logLevelRank")
            logLevelRank(s(0), i(1), i(2));
        else if (call == "logBubblesLeft")
            logBubblesLeft(s(0), i(1), i(2));
        else if (call == "logLevelHoles")
            logLevelHoles(s(0), i(1), i(2));
        else if (call == "logRankIncrease")
            logRankIncrease(s(0), i(1), i(2), i(3));
        else if (call == "logPointsToRank")
            logPointsToRank(s(0), i(1), i(2));
        else if (call == "logRoundTime")
            logRoundTime(s(0), n(1), i(2));
        else if (call == "logFireCount")
            logFireCount(s(0), i(1));
        else if (call == "logPowerUpsUsed")
            logPowerUpsUsed(s(0), args.size() > 1 ? args[1] : nlohmann::json());
        else if (call == "logBubbleSwap")
            logBubbleSwap(i(0));
        else if (call == "logReplay")
            logReplay(s(0));
        else if (call == "logFps")
            logFps(s(0), n(1));
        else if (call == "onDialogViewed")
            onDialogViewed(s(0), s(1));
        else if (call == "logGameWon")
            logGameWon(i(0), i(1));
        else if (call == "logGameLost")
            logGameLost(s(0), i(1), i(2));
        else if (call == "logShowFtue")
            logShowFtue(s(0));
        else
            log()->warn("Unknown analytics call " + call);
    } catch (const std::logic_error& e) {
        // Reached when logBubbleSwap, logGameWon or logGameLost finds no running level. The event
        // is dropped with a warning and the caller carries on.
        log()->warn(call + ": " + e.what());
    }
}

// Copies the waiting queue as text and removes nothing from it. Strings are taken as they are and
// other values as JSON, so 5 becomes "5" and null becomes "null".
std::vector<StatsTrackingManager::Record> StatsTrackingManager::records() {
    std::vector<Record> out;
    for (const auto& r : StatsManager::queue()) {
        Record rec{r.statfunction, {}};
        for (const auto& v : r.values) rec.values.push_back(v.is_string() ? v.get<std::string>() : v.dump());
        out.push_back(std::move(rec));
    }
    return out;
}

// Dropping the instance drops its rank and energy too, so the next instance() can report a first
// rank again. MOBILE_CLIENT_ID lives outside the object and has to be set back separately.
void StatsTrackingManager::resetForTests() {
    MOBILE_CLIENT_ID = "2";
    s_instance.reset();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered = platform::ResetList::add(
    platform::Layer::pondaro, "StatsTrackingManager", [] { StatsTrackingManager::resetForTests(); });
} // namespace

} // namespace pondaro
