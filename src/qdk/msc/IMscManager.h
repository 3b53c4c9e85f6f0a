/*
 * Declares the contract through which the program talks to a native social hub: text, number and
 * flag properties, a family of setup calls, page launching and preloading, counters, and page name
 * lookups. Setters and most operations return nothing, so a caller learns nothing about their
 * outcome here, while reads and the few operations with a result hand it back directly. Pages,
 * authentication contexts and counts travel as plain int32_t values, and this interface declares
 * no enum or range for them. As an EventDispatcher, an implementation can also carry event
 * listeners.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"

namespace qdk {

// The publisher's social hub, a native screen over the game. Every property and operation is one
// native call; the values live on the native side. The game calls none of it.
class IMscManager : public platform::EventDispatcher {
public:
    // Properties: name() reads, name(value) writes.
    virtual std::optional<std::string> accessToken() = 0;
    // The argument alone tells a write from a read. A write takes a plain string, so an absent
    // value can be read but not written; the nearest a caller can pass is an empty string.
    virtual void accessToken(const std::string& value) = 0;
    virtual std::optional<std::string> uid() = 0;
    virtual void uid(const std::string& value) = 0;
    virtual std::optional<std::string> expires() = 0;
    virtual void expires(const std::string& value) = 0;
    virtual std::optional<std::string> gameId() = 0;
    virtual void gameId(const std::string& value) = 0;
    virtual std::optional<std::string> trackGameId() = 0;
    virtual void trackGameId(const std::string& value) = 0;
    virtual std::optional<std::string> qid() = 0;
    virtual void qid(const std::string& value) = 0;
    virtual std::optional<std::string> qrTimestamp() = 0;
    virtual void qrTimestamp(const std::string& value) = 0;
    virtual std::optional<std::string> dapiServer() = 0;
    virtual void dapiServer(const std::string& value) = 0;
    virtual std::optional<std::string> xpromoUrl() = 0;
    virtual void xpromoUrl(const std::string& value) = 0;
    virtual std::optional<std::string> mscWidgetUrl() = 0;
    virtual void mscWidgetUrl(const std::string& value) = 0;
    virtual std::optional<std::string> qrSession() = 0;
    virtual void qrSession(const std::string& value) = 0;
    virtual std::optional<std::string> masterQid() = 0;
    virtual void masterQid(const std::string& value) = 0;
    // Not implemented: reading always fails, writing fails outside stub mode.
    virtual nlohmann::ordered_json customData() = 0;
    virtual void customData(const nlohmann::ordered_json& value) = 0;
    virtual std::optional<std::string> region() = 0;
    virtual void region(const std::string& value) = 0;
    // The three counters have no write overload; values go in through setCounter, setInboxCounter
    // and setGamesCounter, which are separate native operations rather than property writes.
    virtual int32_t counter() = 0;
    virtual int32_t inboxCounter() = 0;
    virtual int32_t gamesCounter() = 0;
    virtual std::optional<std::string> gameName() = 0;
    virtual void gameName(const std::string& value) = 0;
    virtual bool forceRefreshByDefault() = 0;
    virtual bool manualPreloadCompletion() = 0;
    virtual bool preloaded() = 0;
    virtual int32_t authContext() = 0;
    virtual std::optional<std::string> modalTransition() = 0;
    virtual void modalTransition(const std::string& value) = 0;
    virtual std::optional<std::string> modalTransitionSubtype() = 0;
    virtual void modalTransitionSubtype(const std::string& value) = 0;
    virtual std::optional<std::string> pageViewSource() = 0;
    virtual void pageViewSource(const std::string& value) = 0;

    virtual void setUrlDictionary(const nlohmann::ordered_json& dictionary) = 0;
    // The numbered setups differ in which identifiers they take. All parameters are strings, so
    // two swapped arguments still compile; here the order is game, user, token, expiry, then the
    // two qids.
    virtual void setupWithSNGame1(const std::string& gameId, const std::string& snUserId,
                                  const std::string& accessToken, const std::string& tokenExpiry,
                                  const std::string& snQid, const std::string& masterQid) = 0;
    // Takes the arguments of setupWithSNGame1 with trackGameId appended last.
    virtual void setupWithSNGame2(const std::string& gameId, const std::string& snUserId,
                                  const std::string& accessToken, const std::string& tokenExpiry,
                                  const std::string& snQid, const std::string& masterQid,
                                  const std::string& trackGameId) = 0;
    // The shortest of the four: neither a qid nor trackGameId is taken.
    virtual void setupWithSNGame3(const std::string& gameId, const std::string& snUserId,
                                  const std::string& accessToken, const std::string& tokenExpiry) = 0;
    // trackGameId is the fifth argument here but the seventh in setupWithSNGame2.
    virtual void setupWithSNGame4(const std::string& gameId, const std::string& snUserId,
                                  const std::string& accessToken, const std::string& tokenExpiry,
                                  const std::string& trackGameId) = 0;
    // Takes no user id, token or expiry, unlike the setupWithSNGame calls.
    virtual void setupWithIdentifiedGame1(const std::string& gameId, const std::string& identifiedQid,
                                          const std::string& masterQid) = 0;
    virtual void setupWithIdentifiedGame2(const std::string& gameId, const std::string& identifiedQid,
                                          const std::string& masterQid, const std::string& trackGameId) = 0;
    virtual void setupGameName(const std::string& name) = 0;
    virtual void setupWithGameId1(const std::string& gameId) = 0;
    virtual void setupWithGameId2(const std::string& gameId, const std::string& trackGameId) = 0;
    virtual nlohmann::ordered_json hardcodedUrlDictionary(const std::string& key) = 0;
    virtual std::optional<std::string> formatAuthContextToString(int32_t authContext) = 0;
    virtual bool usingMSCChannel(int32_t page) = 0;
    virtual void returnToNative() = 0;
    virtual void launchSGSMain() = 0;
    // forceRefresh picks between two native operations. Default arguments follow the static type
    // of the call, so the default here and in the implementing class must stay equal, or the same
    // call would behave differently through each.
    virtual void launchSGS(int32_t page, bool forceRefresh = false) = 0;
    virtual void launchXPromoStandalone() = 0;
    virtual void launchSGSGames() = 0;
    virtual void launchSGSRequest() = 0;
    virtual void launchSGSProfile() = 0;
    virtual void launchSGSFriends() = 0;
    virtual void launchSGSFeeds() = 0;
    virtual void preloadPage(int32_t page, bool forceRefresh = false) = 0;
    virtual void refreshSGS(int32_t page) = 0;
    // Unlike refreshSGS, which returns nothing, this hands back the native side's yes or no.
    virtual bool softRefreshSGS(int32_t page) = 0;
    virtual void applicationIsEnteringForeground() = 0;
    virtual void applicationIsEnteringForegroundWithPreferredPage(int32_t page) = 0;
    virtual void dismissSGSPopover() = 0;
    virtual void setCounter(int32_t count) = 0;
    virtual void setInboxCounter(int32_t count) = 0;
    virtual void setGamesCounter(int32_t count) = 0;
    virtual void launchGame(const std::string& playUrls, const std::string& backupUrl) = 0;
    virtual std::optional<std::string> wasRedirectedBySGS(const std::string& fullUrl) = 0;
    virtual bool completeSGSPreload() = 0;
    virtual void addChannelToMSC(int32_t page) = 0;
    virtual void removeChannelFromMSC(int32_t page) = 0;
    // Not the same native call as pageViewSource(value): this one is an operation of its own name,
    // the other a property write.
    virtual void setPageViewSource(const std::string& source) = 0;
    virtual int32_t pageForString(const std::string& pageName) = 0;
    virtual std::optional<std::string> pageName(int32_t page) = 0;
    virtual void updateLoadedTab(const std::string& pageName) = 0;
    virtual void resetWebview() = 0;
    virtual void setRefreshInterval(uint32_t interval) = 0;
    // Gives 0 in stub mode and also when the native answer is not a whole number that fits
    // uint32_t, so 0 does not prove that an interval of 0 is set.
    virtual uint32_t refreshInterval() = 0;
    virtual void launchAndroidMSC(const std::string& gameId, const std::string& trackingId, const std::string& url,
                                  const std::string& dapiServer, const std::string& qid, int32_t bitField) = 0;
    // Not implemented: both fail outside stub mode.
    virtual std::string passCustomDataToMSC(const std::string& key, const nlohmann::ordered_json& value) = 0;
    virtual void sgsCount(const nlohmann::ordered_json& info) = 0;
};

} // namespace qdk
