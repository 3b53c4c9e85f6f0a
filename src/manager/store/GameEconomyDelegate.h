#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qdk/economy/EconomyDelegate.h"

namespace pondaro {

class Purchase;
class RealMoneyPurchase;
class TransactionRecord;

// Decodes the payloads of the economy's twelve handlers into records and hands them to the
// overridable handlers below; every slot is registered. The base handlers throw: a subclass
// gives all twelve.
class GameEconomyDelegate : public qdk::EconomyDelegate {
public:
    using Json = nlohmann::ordered_json;

    GameEconomyDelegate();

    virtual void onPurchaseCancel(const Json& payload);
    virtual void onTransactionFailed(const TransactionRecord& transaction, const Json& payload);
    virtual void onTransactionWarning(const TransactionRecord& transaction, const Json& payload);
    virtual void onTransactionFinished(const TransactionRecord& transaction, const Json& payload);
    virtual void onRestoreNonConsumablePurchasesInitiated();
    virtual void onRestoreNonConsumablePurchasesError(std::optional<int64_t> code, const Json& payload);
    virtual void onPurchaseWarning(const Json& payload);
    virtual void onPurchaseError(const Json& payload);
    virtual void handlePurchase(const RealMoneyPurchase& purchase, const Json& payload);
    virtual void onPurchaseFinished(const Purchase& purchase, const Json& payload);
    virtual void onSyncTimeout();
    virtual void onSync(bool synced, const Json& payload);

protected:
    // A payload whose record could not be made (malformed JSON text, a bad time stamp, a record
    // that is not an object). The base rethrows, so the callback table reports it.
    virtual void onMalformedPayload(const std::string& handler, const std::string& error, const Json& payload);

    // "data" when the payload has it, else the payload itself.
    static const Json& getReturnData(const Json& payload);
    // "errorStr", else "errorMsg"; else inside "data" "errorMsg" (when not null), else its
    // "errorStr"; absent when none of them is there. Values that are not texts in their JSON form.
    static std::optional<std::string> getErrorMessage(const Json& payload);
    // "errorCode", else the data's, read as a leading decimal whole number (0 when none);
    // -1 when the payload has neither "errorCode" nor "data".
    static int32_t getErrorCode(const Json& payload);
    // A payload value in text form ("" when absent).
    static std::string textOf(const Json* value);
};

} // namespace pondaro
