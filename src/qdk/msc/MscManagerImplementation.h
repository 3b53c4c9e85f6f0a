/*
 * Gives the native-backed version of the hub interface. Simple text, number and flag properties
 * are one-line inline accessors that pass a property name to a private helper, and the helper adds
 * the prefix and the read or write suffix. Operations, and the customData pair that has no native
 * call behind it, are defined out of line. The class declares no fields besides two static
 * constants and so holds no copy of a property; two instances would reach the same native names.
 */
#pragma once
#include <vector>

#include "platform/NativeExtension.h"
#include "qdk/msc/IMscManager.h"

namespace qdk {

// Forwards everything under "qmsc_MscManager_"; in stub mode nothing is sent and reads give
// "", 0, false or null by kind (pageForString -1).
class MscManagerImplementation : public IMscManager {
public:
    // Ends in an underscore because operation names are appended to it directly: "resetWebview"
    // gives "qmsc_MscManager_resetWebview". Changing it renames every native call made by this
    // class at once.
    static inline const std::string PREFIX = "qmsc_MscManager_";
    // The text of the std::logic_error thrown by customData, passCustomDataToMSC and sgsCount.
    static inline const std::string NOT_IMPLEMENTED = "NOT IMPLEMENTED";

    // Not part of IMscManager, so it has to be called through this type. Nothing in this class
    // calls it, so that is left to the owner.
    void initialize();

    // The literal is the property's native name and must be the same in both overloads of a pair.
    // The compiler does not check it; a misspelt one would only show when the native call is made.
    std::optional<std::string> accessToken() override { return readText("accessToken"); }
    void accessToken(const std::string& value) override { write("accessToken", value); }
    std::optional<std::string> uid() override { return readText("uid"); }
    void uid(const std::string& value) override { write("uid", value); }
    // The expiry is handled as text; nothing here parses it or compares it with a clock.
    std::optional<std::string> expires() override { return readText("expires"); }
    void expires(const std::string& value) override { write("expires", value); }
    std::optional<std::string> gameId() override { return readText("gameId"); }
    void gameId(const std::string& value) override { write("gameId", value); }
    std::optional<std::string> trackGameId() override { return readText("trackGameId"); }
    void trackGameId(const std::string& value) override { write("trackGameId", value); }
    std::optional<std::string> qid() override { return readText("qid"); }
    void qid(const std::string& value) override { write("qid", value); }
    std::optional<std::string> qrTimestamp() override { return readText("qrTimestamp"); }
    void qrTimestamp(const std::string& value) override { write("qrTimestamp", value); }
    std::optional<std::string> dapiServer() override { return readText("dapiServer"); }
    void dapiServer(const std::string& value) override { write("dapiServer", value); }
    std::optional<std::string> xpromoUrl() override { return readText("xpromoUrl"); }
    void xpromoUrl(const std::string& value) override { write("xpromoUrl", value); }
    std::optional<std::string> mscWidgetUrl() override { return readText("mscWidgetUrl"); }
    void mscWidgetUrl(const std::string& value) override { write("mscWidgetUrl", value); }
    std::optional<std::string> qrSession() override { return readText("qrSession"); }
    void qrSession(const std::string& value) override { write("qrSession", value); }
    std::optional<std::string> masterQid() override { return readText("masterQid"); }
    void masterQid(const std::string& value) override { write("masterQid", value); }
    nlohmann::ordered_json customData() override;
    void customData(const nlohmann::ordered_json& value) override;
    std::optional<std::string> region() override { return readText("region"); }
    void region(const std::string& value) override { write("region", value); }
    // readInt gives a plain int32_t, so unlike the text properties a number has no way to be
    // absent.
    int32_t counter() override { return readInt("counter"); }
    int32_t inboxCounter() override { return readInt("inboxCounter"); }
    int32_t gamesCounter() override { return readInt("gamesCounter"); }
    std::optional<std::string> gameName() override { return readText("gameName"); }
    void gameName(const std::string& value) override { write("gameName", value); }
    // false is also the stub answer, so the result alone does not tell a real false from stub
    // mode.
    bool forceRefreshByDefault() override { return readBool("forceRefreshByDefault"); }
    bool manualPreloadCompletion() override { return readBool("manualPreloadCompletion"); }
    bool preloaded() override { return readBool("preloaded"); }
    int32_t authContext() override { return readInt("authContext"); }
    std::optional<std::string> modalTransition() override { return readText("modalTransition"); }
    void modalTransition(const std::string& value) override { write("modalTransition", value); }
    std::optional<std::string> modalTransitionSubtype() override { return readText("modalTransitionSubtype"); }
    void modalTransitionSubtype(const std::string& value) override { write("modalTransitionSubtype", value); }
    std::optional<std::string> pageViewSource() override { return readText("pageViewSource"); }
    // Calls "pageViewSource_set" after the prefix, while setPageViewSource sends
    // "setPageViewSource"; the two do not share a native name.
    void pageViewSource(const std::string& value) override { write("pageViewSource", value); }

    void setUrlDictionary(const nlohmann::ordered_json& dictionary) override;
    void setupWithSNGame1(const std::string& gameId, const std::string& snUserId, const std::string& accessToken,
                          const std::string& tokenExpiry, const std::string& snQid,
                          const std::string& masterQid) override;
    void setupWithSNGame2(const std::string& gameId, const std::string& snUserId, const std::string& accessToken,
                          const std::string& tokenExpiry, const std::string& snQid, const std::string& masterQid,
                          const std::string& trackGameId) override;
    void setupWithSNGame3(const std::string& gameId, const std::string& snUserId, const std::string& accessToken,
                          const std::string& tokenExpiry) override;
    void setupWithSNGame4(const std::string& gameId, const std::string& snUserId, const std::string& accessToken,
                          const std::string& tokenExpiry, const std::string& trackGameId) override;
    void setupWithIdentifiedGame1(const std::string& gameId, const std::string& identifiedQid,
                                  const std::string& masterQid) override;
    void setupWithIdentifiedGame2(const std::string& gameId, const std::string& identifiedQid,
                                  const std::string& masterQid, const std::string& trackGameId) override;
    void setupGameName(const std::string& name) override;
    void setupWithGameId1(const std::string& gameId) override;
    void setupWithGameId2(const std::string& gameId, const std::string& trackGameId) override;
    nlohmann::ordered_json hardcodedUrlDictionary(const std::string& key) override;
    std::optional<std::string> formatAuthContextToString(int32_t authContext) override;
    bool usingMSCChannel(int32_t page) override;
    void returnToNative() override;
    void launchSGSMain() override;
    // override does not check default arguments, so a changed default compiles without complaint.
    // Calls through IMscManager use the one written there.
    void launchSGS(int32_t page, bool forceRefresh = false) override;
    void launchXPromoStandalone() override;
    void launchSGSGames() override;
    void launchSGSRequest() override;
    void launchSGSProfile() override;
    void launchSGSFriends() override;
    void launchSGSFeeds() override;
    void preloadPage(int32_t page, bool forceRefresh = false) override;
    void refreshSGS(int32_t page) override;
    bool softRefreshSGS(int32_t page) override;
    void applicationIsEnteringForeground() override;
    void applicationIsEnteringForegroundWithPreferredPage(int32_t page) override;
    void dismissSGSPopover() override;
    void setCounter(int32_t count) override;
    void setInboxCounter(int32_t count) override;
    void setGamesCounter(int32_t count) override;
    // Only backupUrl reaches the native call; playUrls stays in the signature to match the
    // interface.
    void launchGame(const std::string& playUrls, const std::string& backupUrl) override;
    std::optional<std::string> wasRedirectedBySGS(const std::string& fullUrl) override;
    bool completeSGSPreload() override;
    void addChannelToMSC(int32_t page) override;
    void removeChannelFromMSC(int32_t page) override;
    void setPageViewSource(const std::string& source) override;
    // Runs opposite to pageName(page); both ask the native side, so there is no page table to keep
    // in step here.
    int32_t pageForString(const std::string& pageName) override;
    std::optional<std::string> pageName(int32_t page) override;
    void updateLoadedTab(const std::string& pageName) override;
    void resetWebview() override;
    void setRefreshInterval(uint32_t interval) override;
    // Has its own range check in place of readInt, as the result is unsigned.
    uint32_t refreshInterval() override;
    void launchAndroidMSC(const std::string& gameId, const std::string& trackingId, const std::string& url,
                          const std::string& dapiServer, const std::string& qid, int32_t bitField) override;
    std::string passCustomDataToMSC(const std::string& key, const nlohmann::ordered_json& value) override;
    void sgsCount(const nlohmann::ordered_json& info) override;

private:
    // Expects the bare property name; a caller that adds "_get" itself would get the suffix twice.
    // nullopt can come only from the conversion of a native answer, not from stub mode.
    std::optional<std::string> readText(const std::string& property);
    // Serves property reads only; pageForString converts its own answer, since its native name has
    // no suffix and it takes an argument.
    int32_t readInt(const std::string& property);
    // Operations returning bool, such as usingMSCChannel and completeSGSPreload, do not come
    // through here, as their native names carry no "_get".
    bool readBool(const std::string& property);
    // Adds "_set" and hands over to send, so writes share its stub check.
    void write(const std::string& property, const platform::NativeValue& value);
    // A call without result, skipped in stub mode.
    void send(const std::string& op, const std::vector<platform::NativeValue>& args = {});
};

} // namespace qdk
