/*
 * Turns analytics calls into native calls. An event method writes its optional arguments as JSON
 * text and hands them, after its own values, to log, which puts the prefixed native name in front
 * and sends the list through the generic entry. setup and initialize bypass log and call their
 * native functions directly. The send-key methods also register a callback and pass its id along,
 * so that an answer can be matched to it.
 */
#include "qdk/track/TrackImplementation.h"

#include "qdk/Qdk.h"
#include "qdk/util/ArgumentJson.h"

namespace qdk {

using platform::NativeValue;

TrackImplementation::TrackImplementation() : callbacks_(CallBackTable::getSingleton()) {}

void TrackImplementation::initialize() { Qdk::callNative(PREFIX + "initialize"); }

void TrackImplementation::setup(const std::string& appId, int32_t networkId) {
    if (Qdk::useStubs()) return;
    Qdk::callNative(PREFIX + "setup", {appId, networkId});
}

void TrackImplementation::log(const std::string& op, std::vector<NativeValue> args) {
    if (Qdk::useStubs()) return;
    // The name has to come first, since the function being called is the generic entry. For
    // count("coins") the list becomes "QuarnTrack_logCount", "coins", "null".
    args.insert(args.begin(), PREFIX + op);
    Qdk::callNative(Qdk::NATIVE, args);
}

// The JSON is written before log looks at the stub switch, so under stubs it is built and then
// dropped.
void TrackImplementation::visit(const Args& args) { log("logVisit", {ArgumentJson::write(args)}); }

void TrackImplementation::count(const std::string& counter, const Args& args) {
    log("logCount", {counter, ArgumentJson::write(args)});
}

void TrackImplementation::perf(int32_t metricType, const Args& args) {
    log("logPerf", {metricType, ArgumentJson::write(args)});
}

void TrackImplementation::install(const std::string& channel, const Args& args) {
    log("logInstall", {channel, ArgumentJson::write(args)});
}

void TrackImplementation::languageForLocaleIdentifier(const std::string& localeIdentifier, const Args& args) {
    log("logLanguage", {localeIdentifier, ArgumentJson::write(args)});
}

void TrackImplementation::associateKey(const std::string& key, const std::string& value, const Args& args) {
    log("logAssociate", {key, value, ArgumentJson::write(args)});
}

void TrackImplementation::milestoneWithOptionalArgs(const Args& args) {
    log("logMilestone", {ArgumentJson::write(args)});
}

void TrackImplementation::messageWithSendKey(const std::string& sendKey, const std::string& status, const Args& args) {
    log("logMessageSendKey", {sendKey, status, ArgumentJson::write(args)});
}

void TrackImplementation::messageToQIDList(const Ids& playerIds, const std::string& channel, const Args& args) {
    // The ids collapse into one text, so players a and b travel as ["a","b"] in a single argument
    // ahead of the channel.
    log("logMessage", {ArgumentJson::write(playerIds), channel, ArgumentJson::write(args)});
}

void TrackImplementation::messageClickWithOptionalArgs(const Args& args) {
    log("logMessageClick", {ArgumentJson::write(args)});
}

void TrackImplementation::paymentWithAmount(int32_t amount, const std::string& currency, int32_t providerType,
                                            const Args& args) {
    // Values are told apart by position alone, so this order must not change without the native
    // side.
    log("logPayment", {amount, currency, providerType, ArgumentJson::write(args)});
}

void TrackImplementation::economyWithAmount(int32_t amount, const std::string& currency, const Args& args) {
    log("logEconomy", {amount, currency, ArgumentJson::write(args)});
}

// The two goods operations go out under crossed-looking names; the native library expects them so.
void TrackImplementation::goodsPurchaseWithName(const std::string& goodsName, const std::string& goodsType,
                                                const std::string& goodsSubtype, const Args& args) {
    log("logGoodsPurchaseWithNameAndCustomTypes", {goodsName, goodsType, goodsSubtype, ArgumentJson::write(args)});
}

void TrackImplementation::goodsUseWithName(const std::string& goodsName, const std::string& goodsType,
                                           const std::string& goodsSubtype, const Args& args) {
    // Same arguments in the same order as the purchase call; the native name is the only
    // difference between the two.
    log("logGoodsPurchase", {goodsName, goodsType, goodsSubtype, ArgumentJson::write(args)});
}

void TrackImplementation::numFriends(int32_t numberOfFriends, int32_t metricType, const Args& args) {
    log("logNumFriends", {numberOfFriends, metricType, ArgumentJson::write(args)});
}

void TrackImplementation::appFriendAction(int32_t action, const Ids& playerIds, const Args& args) {
    log("logAppFriend", {action, ArgumentJson::write(playerIds), ArgumentJson::write(args)});
}

void TrackImplementation::rebuildSendKey(const std::string& oldSendKey, const Args& args,
                                         CallBackTable::Callback callback) {
    // Checked here as well as in log: otherwise the callback would enter the table though no
    // native call goes out to answer it.
    if (Qdk::useStubs()) return;
    std::string id = callbacks_.registerCallBack(std::move(callback), "rebuildSendKey");
    // The id goes ahead of the record, unlike the parameter order of this method.
    log("rebuildSendKey", {oldSendKey, id, ArgumentJson::write(args)});
}

void TrackImplementation::buildSendKeyForChannel(const std::string& channel, const Args& args,
                                                 CallBackTable::Callback callback) {
    if (Qdk::useStubs()) return;
    std::string id = callbacks_.registerCallBack(std::move(callback), "buildSendKeyForChannel");
    // The native name is the shorter buildSendKey; the full method name is used just for the table
    // registration.
    log("buildSendKey", {channel, id, ArgumentJson::write(args)});
}

void TrackImplementation::demographicAge(int32_t age, const std::string& firstName, const std::string& lastName,
                                         const std::string& userName, const std::string& gender,
                                         const std::string& email, const std::string& city, const std::string& state,
                                         const std::string& country, const std::string& postalCode,
                                         const std::string& locale, const std::string& timeZone, const Args& args) {
    // Empty texts are sent as they are, since leaving one out would shift the later values by a
    // place.
    log("logDemographic", {age, firstName, lastName, userName, gender, email, city, state, country, postalCode, locale,
                           timeZone, ArgumentJson::write(args)});
}

} // namespace qdk
