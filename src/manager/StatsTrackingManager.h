/*
 * Declares a set of static tracking operations, so game code can report an event without holding
 * an object. What does need an object is the small public state of the one instance, reached
 * through instance(): a rank, an energy value and a level name that any caller may read or write.
 * Most operations take plain strings and integers, so the compiler cannot tell swapped arguments
 * apart and the order given here is the only guide. What has been queued can be read back as text
 * through records().
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// The game's analytics vocabulary: one operation per tracked event, each queuing its records on
// StatsManager.
class StatsTrackingManager {
public:
    // Not const, unlike the constants after it, so it can be replaced while the program runs.
    // Being inline, it is one shared string for every source file that includes this header.
    static inline std::string MOBILE_CLIENT_ID = "2";
    static inline const std::string TIMING_LOADAPP = "loadinginit";
    static inline const std::string TIMING_INTERACTIVE = "interactive";
    static inline const std::string MILESTONE_UI_NAV_LOAD_MAP = "ui_nav_load_region";
    static inline const std::string MILESTONE_UI_NAV_REGION_SELECT = "ui_nav_region_select";
    static inline const std::string MILESTONE_UI_NAV_LEVEL_SELECT = "ui_nav_level_select";
    static inline const std::string MILESTONE_APP_RATING = "app_rating";
    static inline const std::string MILESTONE_ACCEPTED_PUSH_NOTIF = "accepted_push_notif";
    // Plain int32_t values running from 0 to 10 without gaps, the same type as providerCode of
    // paymentWithAmount(). They are not an enum, so a number outside this range also compiles
    // there.
    static constexpr int32_t QDKTrackPaymentProviderAndroid = 0, QDKTrackPaymentProviderATT = 1,
                             QDKTrackPaymentProviderSNCredits = 2, QDKTrackPaymentProviderGameCard = 3,
                             QDKTrackPaymentProviderGlobalCollect = 4, QDKTrackPaymentProviderITunes = 5,
                             QDKTrackPaymentProviderOfferPal = 6, QDKTrackPaymentProviderPaymenTech = 7,
                             QDKTrackPaymentProviderPayPal = 8, QDKTrackPaymentProviderSprint = 9,
                             QDKTrackPaymentProviderTMobile = 10;

    // Throws "use instance method to get a StatsTrackingManager" when one exists.
    StatsTrackingManager();
    // Returns a reference, so the caller does not own the object and must not delete it; ownership
    // sits in s_instance.
    static StatsTrackingManager& instance();
    // Starts at -1 rather than 0, so a rank of 0 can be told from one that was never set.
    int startSessionRank = -1;
    int energy = 0;
    std::string levelName;

    static void logLoadingInit();
    static void logInteractive();
    // With a channel alone, the three ids are passed as empty strings and value as 1. Defaults
    // fill from the right, so giving a value means writing out all three ids as well.
    static void onInstall(const std::string& channel, const std::string& gameId = "", const std::string& clientId = "",
                          const std::string& userId = "", int64_t value = 1);
    static void logStartSession(int cash, int coins, int energy, int dollar);
    // All eight parameters are strings. value2 and value3 come last, apart from value, with the
    // four ids in between, so count the positions when changing a call.
    static void associateKey(const std::string& key, const std::string& value, const std::string& networkId,
                             const std::string& gameId, const std::string& clientId, const std::string& userId,
                             const std::string& value2, const std::string& value3);
    static void onVisit(const std::string& source, const std::string& affiliate, bool active);
    static void logShowFtue(const std::string& level);
    static void logLevelStarted(const std::string& level);
    static void logDesperateBuy(const std::string& phylum, const std::string& qclass, const std::string& level,
                                int times);
    static void logDesperateBuyClose(const std::string& phylum, const std::string& qclass, const std::string& level);
    static void onAddCashClicked();
    static void onAddCoinClicked();
    static void onAddEnergyBarClicked();
    // A call with a name alone reports the value 1. The MILESTONE_ constants above are ready-made
    // names, but any string is accepted.
    static void milestone(const std::string& name, double value = 1);

    // The level-end report.
    static void logLevelScore(const std::string& level, int64_t score, int64_t stars);
    // Takes stars before score, the reverse of logLevelScore(). Both are int64_t, so a swap
    // compiles: 3 stars and 5000 points are (level, 5000, 3) there and (level, 3, 5000) here.
    static void logLevelRank(const std::string& level, int64_t stars, int64_t score);
    static void logBubblesLeft(const std::string& level, int64_t bubbles, int64_t score);
    static void logLevelHoles(const std::string& level, int64_t holes, int64_t score);
    static void logRankIncrease(const std::string& level, int64_t gained, int64_t oldStars, int64_t stars);
    static void logPointsToRank(const std::string& level, int64_t points, int64_t nextRank);
    static void logRoundTime(const std::string& level, double ms, int64_t score);
    static void logFireCount(const std::string& level, int64_t n);
    static void logPowerUpsUsed(const std::string& level, const nlohmann::json& used);
    static void logBubbleSwap(int64_t n);
    static void logReplay(const std::string& level);
    static void logFps(const std::string& level, double fps);
    static void onDialogViewed(const std::string& kingdom, const std::string& qclass = "");
    // Stars come first here too, as in logLevelRank(), and no level is passed in.
    static void logGameWon(int64_t stars, int64_t score);
    static void logGameLost(const std::string& reason, int64_t bubblesLeft, int64_t score);
    // "no_more_bubbles", "no_stars", ...; "" for a reason outside the table.
    static std::string lossReasonCode(const std::string& reason);

    // The argument is free-form JSON, so its member names and types are not checked when the call
    // is compiled.
    static void transaction(const nlohmann::json& taxonomy);
    static void logEnergy(const std::string& kingdom, const std::string& phylum, int64_t energy, int64_t delta,
                          int64_t remaining);
    static void logEnergyFromCrewGate(const std::string& qclass, int64_t energy);
    static void logBasketBubbles(const std::string& level, int64_t bubbles);
    static void logLeaderboardPosition(const std::string& level, int64_t position);
    static void logJackpotBubbleUsed(const std::string& level, const std::string& type, const std::string& name);
    static void logQCache(int64_t value);
    static void logGameItemAvailable(const std::string& item);
    static void logLevelJustUnlocked(const std::string& levelName);
    static void logRankChanged(int rank);
    static void logEnergyChanged(int value);
    static void onPermissionDialogClosed(bool accepted);
    static void onGameEntryMovie();
    static void uiNav(const std::string& kingdom, const std::string& phylum = "", const std::string& qclass = "");
    static void onDialogClosed(const std::string& kingdom, const std::string& qclass = "");
    // The second argument is phylum here but qclass in onDialogViewed(), onDialogClosed() and
    // onDialogSend(). To pass a qclass, "click" has to be written out first: onDialogClicked("a",
    // "b") replaces "click" with "b" and leaves qclass empty.
    static void onDialogClicked(const std::string& kingdom, const std::string& phylum = "click",
                                const std::string& qclass = "", const std::string& family = "");
    static void onDialogSend(const std::string& kingdom, const std::string& qclass = "");
    static void mfsDialog(const std::string& dialog, const std::string& item, const std::string& source, int sent = 0);
    static void featureLevelsDialog(const std::string& feature, const std::string& item, const std::string& source);
    static void featureLevelsClick(const std::string& feature, const std::string& source);
    // Two separate figures are passed: amount is a whole number that goes with currency, while
    // priceUsd is a double with its own fixed currency.
    static void paymentWithAmount(int32_t amount, const std::string& currency, int32_t providerCode,
                                  const std::string& bundle, double priceUsd, const std::string& transactionId);

    // The part after the last "@" read as a whole number; 0 when it is none.
    static int extractLevelNumber(const std::string& levelName);
    // "in_level", "map" or "".
    static std::string location();

    // One call of the level world's report by name ("logLevelScore", ...) with its arguments.
    static void record(const std::string& call, const nlohmann::json& args);

    // The queued records as texts (the shell's tests read them).
    struct Record {
        std::string kind;
        // Every value is held as text, numbers included, so comparisons have to be made against
        // strings.
        std::vector<std::string> values;
    };
    // Returned by value: changing the vector does not change what is queued.
    static std::vector<Record> records();
    static void resetForTests();

private:
    // Static, so it lives until the program ends and carries its fields over from one test to the
    // next unless it is reset. It is empty until an instance is stored in it.
    static inline std::unique_ptr<StatsTrackingManager> s_instance;
    static inline bool s_constructing = false;
};

} // namespace pondaro
