#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/LivenessToken.h"
#include "qdk/CallBackTable.h"

namespace qdk {

// The economy's twelve long-lived purchase and transaction handlers. Each given handler is
// registered once, persistently, under "ECONOMY_" + its slot name; the ids travel to the native
// side as one JSON list (null for an optional handler left out).
class EconomyDelegate {
public:
    using Handler = CallBackTable::Callback;
    static constexpr size_t SLOTS = 12;
    static const std::array<std::string, SLOTS>& slotNames();

    EconomyDelegate(Handler onTransactionFailed, Handler onTransactionWarning, Handler handlePurchase,
                    Handler onPurchaseFinished, Handler onPurchaseWarning, Handler onPurchaseError,
                    Handler onPurchaseCancelled, Handler onRestoreNonConsumablePurchasesInitiated = nullptr,
                    Handler onRestoreNonConsumablePurchasesError = nullptr, Handler onTransactionFinished = nullptr,
                    Handler onSyncTimeout = nullptr, Handler onSync = nullptr);
    virtual ~EconomyDelegate() = default;
    EconomyDelegate(const EconomyDelegate&) = delete;
    EconomyDelegate& operator=(const EconomyDelegate&) = delete;

    // The slot list as compact JSON.
    std::string CallBacks() const;
    const std::array<std::optional<std::string>, SLOTS>& slots() const { return slots_; }

private:
    // The registrations outlive a delegate made for a test; they answer nothing once it is gone.
    platform::LivenessToken alive_;
    std::array<std::optional<std::string>, SLOTS> slots_;
};

} // namespace qdk
