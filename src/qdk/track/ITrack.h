/*
 * Defines the analytics events a caller can report, such as visits, counters, payments and
 * messages. Required values are plain parameters, and optional data goes into the Args record, so
 * a new optional field needs no new signature. No method returns a value; the two send-key
 * builders take a callback instead.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qdk/CallBackTable.h"

namespace qdk {

// The publisher's analytics. args is each operation's optional-arguments record; absent is sent
// as the text null.
class ITrack {
public:
    using Args = std::optional<nlohmann::ordered_json>;
    using Ids = std::vector<std::string>;

    virtual ~ITrack() = default;
    virtual void initialize() = 0;
    virtual void setup(const std::string& appId, int32_t networkId) = 0;
    // The nullopt default is picked by the static type the call is made through, as for any
    // virtual method, so overrides must repeat it to behave alike.
    virtual void visit(const Args& args = std::nullopt) = 0;
    virtual void count(const std::string& counter, const Args& args = std::nullopt) = 0;
    virtual void perf(int32_t metricType, const Args& args = std::nullopt) = 0;
    virtual void install(const std::string& channel, const Args& args = std::nullopt) = 0;
    virtual void languageForLocaleIdentifier(const std::string& localeIdentifier, const Args& args = std::nullopt) = 0;
    virtual void associateKey(const std::string& key, const std::string& value, const Args& args = std::nullopt) = 0;
    virtual void milestoneWithOptionalArgs(const Args& args = std::nullopt) = 0;
    virtual void messageWithSendKey(const std::string& sendKey, const std::string& status,
                                    const Args& args = std::nullopt) = 0;
    // The ids are sent as one JSON array text, so an empty list goes out as [] and not as null.
    virtual void messageToQIDList(const Ids& playerIds, const std::string& channel,
                                  const Args& args = std::nullopt) = 0;
    virtual void messageClickWithOptionalArgs(const Args& args = std::nullopt) = 0;
    // amount is a whole number passed on without scaling or a range check.
    virtual void paymentWithAmount(int32_t amount, const std::string& currency, int32_t providerType,
                                   const Args& args = std::nullopt) = 0;
    virtual void economyWithAmount(int32_t amount, const std::string& currency, const Args& args = std::nullopt) = 0;
    virtual void goodsPurchaseWithName(const std::string& goodsName, const std::string& goodsType,
                                       const std::string& goodsSubtype, const Args& args = std::nullopt) = 0;
    virtual void goodsUseWithName(const std::string& goodsName, const std::string& goodsType,
                                  const std::string& goodsSubtype, const Args& args = std::nullopt) = 0;
    virtual void numFriends(int32_t numberOfFriends, int32_t metricType, const Args& args = std::nullopt) = 0;
    // Here the ids follow the action code, while messageToQIDList puts them first.
    virtual void appFriendAction(int32_t action, const Ids& playerIds, const Args& args = std::nullopt) = 0;
    // args has no default because callback comes after it, so a caller without optional data must
    // pass std::nullopt.
    virtual void rebuildSendKey(const std::string& oldSendKey, const Args& args, CallBackTable::Callback callback) = 0;
    virtual void buildSendKeyForChannel(const std::string& channel, const Args& args,
                                        CallBackTable::Callback callback) = 0;
    // Eleven text parameters stand next to one another, so a swapped pair still compiles; check
    // the order at each call.
    virtual void demographicAge(int32_t age, const std::string& firstName, const std::string& lastName,
                                const std::string& userName, const std::string& gender, const std::string& email,
                                const std::string& city, const std::string& state, const std::string& country,
                                const std::string& postalCode, const std::string& locale, const std::string& timeZone,
                                const Args& args = std::nullopt) = 0;
};

} // namespace qdk
