/*
 * Turns method calls into native calls named by a shared prefix plus an operation name, with the
 * arguments passed by position. Calls without a result go through send, property reads through
 * readText, readInt or readBool, and property writes through write, which itself ends in send.
 * Operations with a result repeat the same pattern on their own: test for stub mode, call, then
 * convert the answer. Nothing is cached in between, so a repeated property read asks the native
 * side again.
 */
#include "qdk/msc/MscManagerImplementation.h"

#include <cmath>
#include <stdexcept>

#include "qdk/Qdk.h"
#include "qdk/util/NativeResult.h"

namespace qdk {

using platform::NativeValue;

void MscManagerImplementation::initialize() { send("initialize"); }

// Holds the stub check for operations without a result, so the methods that use it need none of
// their own. Whatever the native call returns is ignored.
void MscManagerImplementation::send(const std::string& op, const std::vector<NativeValue>& args) {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + op, args);
}

// Builds the native name from the property: "uid" becomes "qmsc_MscManager_uid_get". In stub mode
// the optional holds an empty string, so has_value() is true and a caller testing only for
// presence would take it as a value.
std::optional<std::string> MscManagerImplementation::readText(const std::string& property) {
    if (Qdk::useStubs()) return std::string();
    return NativeResult::text(Qdk::callNative(PREFIX + property + "_get"));
}

int32_t MscManagerImplementation::readInt(const std::string& property) {
    if (Qdk::useStubs()) return 0;
    return NativeResult::integer(Qdk::callNative(PREFIX + property + "_get"));
}

bool MscManagerImplementation::readBool(const std::string& property) {
    if (Qdk::useStubs()) return false;
    return NativeResult::boolean(Qdk::callNative(PREFIX + property + "_get"));
}

// Mirrors the readers with a "_set" suffix: writing "region" calls "qmsc_MscManager_region_set"
// with the value as its single argument.
void MscManagerImplementation::write(const std::string& property, const NativeValue& value) {
    send(property + "_set", {value});
}

// Throws in stub mode too, unlike the writer below, which returns quietly there.
nlohmann::ordered_json MscManagerImplementation::customData() { throw std::logic_error(NOT_IMPLEMENTED); }

void MscManagerImplementation::customData(const nlohmann::ordered_json&) {
    if (Qdk::useStubs()) return;
    throw std::logic_error(NOT_IMPLEMENTED);
}

void MscManagerImplementation::setUrlDictionary(const nlohmann::ordered_json& dictionary) {
    send("setUrlDictionary", {NativeValue(dictionary)});
}

void MscManagerImplementation::setupWithSNGame1(const std::string& gameId, const std::string& snUserId,
                                                const std::string& accessToken, const std::string& tokenExpiry,
                                                const std::string& snQid, const std::string& masterQid) {
    // The list order is the native argument order, so it must change only together with the native
    // side.
    send("setupWithSNGame1", {gameId, snUserId, accessToken, tokenExpiry, snQid, masterQid});
}

void MscManagerImplementation::setupWithSNGame2(const std::string& gameId, const std::string& snUserId,
                                                const std::string& accessToken, const std::string& tokenExpiry,
                                                const std::string& snQid, const std::string& masterQid,
                                                const std::string& trackGameId) {
    send("setupWithSNGame2", {gameId, snUserId, accessToken, tokenExpiry, snQid, masterQid, trackGameId});
}

void MscManagerImplementation::setupWithSNGame3(const std::string& gameId, const std::string& snUserId,
                                                const std::string& accessToken, const std::string& tokenExpiry) {
    send("setupWithSNGame3", {gameId, snUserId, accessToken, tokenExpiry});
}

void MscManagerImplementation::setupWithSNGame4(const std::string& gameId, const std::string& snUserId,
                                                const std::string& accessToken, const std::string& tokenExpiry,
                                                const std::string& trackGameId) {
    send("setupWithSNGame4", {gameId, snUserId, accessToken, tokenExpiry, trackGameId});
}

void MscManagerImplementation::setupWithIdentifiedGame1(const std::string& gameId, const std::string& identifiedQid,
                                                        const std::string& masterQid) {
    send("setupWithIdentifiedGame1", {gameId, identifiedQid, masterQid});
}

void MscManagerImplementation::setupWithIdentifiedGame2(const std::string& gameId, const std::string& identifiedQid,
                                                        const std::string& masterQid, const std::string& trackGameId) {
    send("setupWithIdentifiedGame2", {gameId, identifiedQid, masterQid, trackGameId});
}

void MscManagerImplementation::setupGameName(const std::string& name) { send("setupGameName", {name}); }
void MscManagerImplementation::setupWithGameId1(const std::string& gameId) { send("setupWithGameId1", {gameId}); }
void MscManagerImplementation::setupWithGameId2(const std::string& gameId, const std::string& trackGameId) {
    send("setupWithGameId2", {gameId, trackGameId});
}

// Hands back the native answer as JSON without passing it through NativeResult, so a caller must
// check its kind before indexing. Stub mode gives JSON null, not an empty object.
nlohmann::ordered_json MscManagerImplementation::hardcodedUrlDictionary(const std::string& key) {
    if (Qdk::useStubs()) return nullptr;
    return nlohmann::ordered_json(Qdk::callNative(PREFIX + "hardcodedUrlDictionary", {key}));
}

std::optional<std::string> MscManagerImplementation::formatAuthContextToString(int32_t authContext) {
    if (Qdk::useStubs()) return std::string();
    return NativeResult::text(Qdk::callNative(PREFIX + "formatAuthContextToString", {authContext}));
}

bool MscManagerImplementation::usingMSCChannel(int32_t page) {
    if (Qdk::useStubs()) return false;
    return NativeResult::boolean(Qdk::callNative(PREFIX + "usingMSCChannel", {page}));
}

void MscManagerImplementation::returnToNative() { send("returnToNative"); }
void MscManagerImplementation::launchSGSMain() { send("launchSGSMain"); }

// The two forms are separate native operations. For page 3, launchSGS(3) sends "launchSGS1" with
// {3}, and launchSGS(3, true) sends "launchSGS2" with {3, true}; a false flag is not sent.
void MscManagerImplementation::launchSGS(int32_t page, bool forceRefresh) {
    if (forceRefresh)
        send("launchSGS2", {page, true});
    else
        send("launchSGS1", {page});
}

void MscManagerImplementation::launchXPromoStandalone() { send("launchXPromoStandalone"); }
void MscManagerImplementation::launchSGSGames() { send("launchSGSGames"); }
void MscManagerImplementation::launchSGSRequest() { send("launchSGSRequest"); }
void MscManagerImplementation::launchSGSProfile() { send("launchSGSProfile"); }
void MscManagerImplementation::launchSGSFriends() { send("launchSGSFriends"); }
void MscManagerImplementation::launchSGSFeeds() { send("launchSGSFeeds"); }

// Same split as launchSGS: preloadPage(3) sends "preloadPage1" with {3}, and preloadPage(3, true)
// sends "preloadPage2" with {3, true}.
void MscManagerImplementation::preloadPage(int32_t page, bool forceRefresh) {
    if (forceRefresh)
        send("preloadPage2", {page, true});
    else
        send("preloadPage1", {page});
}

void MscManagerImplementation::refreshSGS(int32_t page) { send("refreshSGS", {page}); }

// Cannot use send, which drops the answer, so it makes its own stub check; false there means no
// more than that nothing was asked.
bool MscManagerImplementation::softRefreshSGS(int32_t page) {
    if (Qdk::useStubs()) return false;
    return NativeResult::boolean(Qdk::callNative(PREFIX + "softRefreshSGS", {page}));
}

void MscManagerImplementation::applicationIsEnteringForeground() { send("applicationIsEnteringForeground"); }
void MscManagerImplementation::applicationIsEnteringForegroundWithPreferredPage(int32_t page) {
    send("applicationIsEnteringForegroundWithPreferredPage", {page});
}
void MscManagerImplementation::dismissSGSPopover() { send("dismissSGSPopover"); }
void MscManagerImplementation::setCounter(int32_t count) { send("setCounter", {count}); }
void MscManagerImplementation::setInboxCounter(int32_t count) { send("setInboxCounter", {count}); }
void MscManagerImplementation::setGamesCounter(int32_t count) { send("setGamesCounter", {count}); }

// The play addresses are not handed over; the native side opens the backup address.
void MscManagerImplementation::launchGame(const std::string&, const std::string& backupUrl) {
    send("launchGame", {backupUrl});
}

std::optional<std::string> MscManagerImplementation::wasRedirectedBySGS(const std::string& fullUrl) {
    if (Qdk::useStubs()) return std::string();
    return NativeResult::text(Qdk::callNative(PREFIX + "wasRedirectedBySGS", {fullUrl}));
}

bool MscManagerImplementation::completeSGSPreload() {
    if (Qdk::useStubs()) return false;
    return NativeResult::boolean(Qdk::callNative(PREFIX + "completeSGSPreload"));
}

void MscManagerImplementation::addChannelToMSC(int32_t page) { send("addChannelToMSC", {page}); }
void MscManagerImplementation::removeChannelFromMSC(int32_t page) { send("removeChannelFromMSC", {page}); }
void MscManagerImplementation::setPageViewSource(const std::string& source) { send("setPageViewSource", {source}); }

// Stub mode gives -1, where the counter and authContext reads give 0, so a caller must be ready
// for a negative page.
int32_t MscManagerImplementation::pageForString(const std::string& pageName) {
    if (Qdk::useStubs()) return -1;
    return NativeResult::integer(Qdk::callNative(PREFIX + "pageForString", {pageName}));
}

std::optional<std::string> MscManagerImplementation::pageName(int32_t page) {
    if (Qdk::useStubs()) return std::string();
    return NativeResult::text(Qdk::callNative(PREFIX + "pageName", {page}));
}

void MscManagerImplementation::updateLoadedTab(const std::string& pageName) { send("updateLoadedTab", {pageName}); }
void MscManagerImplementation::resetWebview() { send("resetWebview"); }
void MscManagerImplementation::setRefreshInterval(uint32_t interval) { send("setRefreshInterval", {interval}); }

// Unlike the properties, this native name has no "_get" suffix. readInt would not do here in any
// case: it returns int32_t, which cannot hold the values above 2147483647 that uint32_t can.
uint32_t MscManagerImplementation::refreshInterval() {
    if (Qdk::useStubs()) return 0;
    NativeValue v = Qdk::callNative(PREFIX + "refreshInterval");
    // A string, null or other non-number ends as 0 before any conversion is tried.
    if (!v.is_number()) return 0;
    double d = v.get<double>();
    // The range test must come before the cast, since converting a double outside uint32_t is
    // undefined behaviour. 60.0 passes and gives 60, 4294967295 is still accepted, while 60.5, -1
    // and 4294967296 all give 0.
    if (!std::isfinite(d) || std::trunc(d) != d || d < 0 || d > 4294967295.0) return 0;
    return static_cast<uint32_t>(d);
}

void MscManagerImplementation::launchAndroidMSC(const std::string& gameId, const std::string& trackingId,
                                                const std::string& url, const std::string& dapiServer,
                                                const std::string& qid, int32_t bitField) {
    // The native operation name is "launchMSC", which differs from the method name. bitField goes
    // last, as a number after five strings.
    send("launchMSC", {gameId, trackingId, url, dapiServer, qid, bitField});
}

// The return type is a plain string, so the stub result is empty rather than absent; outside stub
// mode std::logic_error reaches the caller.
std::string MscManagerImplementation::passCustomDataToMSC(const std::string&, const nlohmann::ordered_json&) {
    if (Qdk::useStubs()) return "";
    throw std::logic_error(NOT_IMPLEMENTED);
}

// Stub mode is tested first, so a stubbed run gets past this call where a native one ends in the
// exception.
void MscManagerImplementation::sgsCount(const nlohmann::ordered_json&) {
    if (Qdk::useStubs()) return;
    throw std::logic_error(NOT_IMPLEMENTED);
}

} // namespace qdk
