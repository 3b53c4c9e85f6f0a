/*
 * Implements the analytics interface by translating its methods into native calls, with a
 * reference to the callback table as its one data member. Event methods funnel through log, so the
 * naming scheme lives in one place. The send-key methods also use the table, because their result
 * is meant for a callback and not for a return value.
 */
#pragma once
#include <string>

#include "qdk/track/ITrack.h"

namespace qdk {

// initialize is sent whatever the stub switch says; everything else is skipped under stubs.
// The logging operations go through the generic native entry.
class TrackImplementation : public ITrack {
public:
    // Joined directly to the operation name, so "logVisit" becomes "QuarnTrack_logVisit"; the
    // underscore belongs to the prefix.
    static inline const std::string PREFIX = "QuarnTrack_";

    TrackImplementation();
    void initialize() override;
    // Sent under its own native name and not through log, so it has its own stub check.
    void setup(const std::string& appId, int32_t networkId) override;
    // The defaults repeat those of ITrack, so a call means the same through the interface or this
    // class.
    void visit(const Args& args = std::nullopt) override;
    void count(const std::string& counter, const Args& args = std::nullopt) override;
    void perf(int32_t metricType, const Args& args = std::nullopt) override;
    void install(const std::string& channel, const Args& args = std::nullopt) override;
    void languageForLocaleIdentifier(const std::string& localeIdentifier, const Args& args = std::nullopt) override;
    void associateKey(const std::string& key, const std::string& value, const Args& args = std::nullopt) override;
    void milestoneWithOptionalArgs(const Args& args = std::nullopt) override;
    void messageWithSendKey(const std::string& sendKey, const std::string& status,
                            const Args& args = std::nullopt) override;
    void messageToQIDList(const Ids& playerIds, const std::string& channel, const Args& args = std::nullopt) override;
    void messageClickWithOptionalArgs(const Args& args = std::nullopt) override;
    void paymentWithAmount(int32_t amount, const std::string& currency, int32_t providerType,
                           const Args& args = std::nullopt) override;
    void economyWithAmount(int32_t amount, const std::string& currency, const Args& args = std::nullopt) override;
    // Goes out under the name with custom types, while goodsUseWithName uses the plain purchase
    // name; compare both before renaming either.
    void goodsPurchaseWithName(const std::string& goodsName, const std::string& goodsType,
                               const std::string& goodsSubtype, const Args& args = std::nullopt) override;
    void goodsUseWithName(const std::string& goodsName, const std::string& goodsType, const std::string& goodsSubtype,
                          const Args& args = std::nullopt) override;
    void numFriends(int32_t numberOfFriends, int32_t metricType, const Args& args = std::nullopt) override;
    void appFriendAction(int32_t action, const Ids& playerIds, const Args& args = std::nullopt) override;
    // Under stubs nothing is registered and the callback is discarded without being called.
    void rebuildSendKey(const std::string& oldSendKey, const Args& args, CallBackTable::Callback callback) override;
    void buildSendKeyForChannel(const std::string& channel, const Args& args,
                                CallBackTable::Callback callback) override;
    void demographicAge(int32_t age, const std::string& firstName, const std::string& lastName,
                        const std::string& userName, const std::string& gender, const std::string& email,
                        const std::string& city, const std::string& state, const std::string& country,
                        const std::string& postalCode, const std::string& locale, const std::string& timeZone,
                        const Args& args = std::nullopt) override;

private:
    // "_native", the operation's native name, then its arguments; skipped under stubs.
    void log(const std::string& op, std::vector<platform::NativeValue> args);

    // Bound to the singleton at construction and not owned; it must outlive this object.
    CallBackTable& callbacks_;
};

} // namespace qdk
