/*
 * Registers up to twelve economy handlers in the callback table and reports their ids as one JSON
 * list. The constructor checks the required handlers, wraps each given one in a liveness guard and
 * stores its id by slot; CallBacks then writes the slots out. The constructor arguments, the names
 * and the slots share one order, which must be kept when any of them changes.
 */
#include "qdk/economy/EconomyDelegate.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/JsonWriter.h"

namespace qdk {

const std::array<std::string, EconomyDelegate::SLOTS>& EconomyDelegate::slotNames() {
    static const std::array<std::string, SLOTS> names = {"onTransactionFailed",
                                                         "onTransactionWarning",
                                                         "handlePurchase",
                                                         "onPurchaseFinished",
                                                         "onPurchaseWarning",
                                                         "onPurchaseError",
                                                         "onPurchaseCancelled",
                                                         "onRestoreNonConsumablePurchasesInitiated",
                                                         "onRestoreNonConsumablePurchasesError",
                                                         "onTransactionFinished",
                                                         "onSyncTimeout",
                                                         "onSync"};
    return names;
}

EconomyDelegate::EconomyDelegate(Handler onTransactionFailed, Handler onTransactionWarning, Handler handlePurchase,
                                 Handler onPurchaseFinished, Handler onPurchaseWarning, Handler onPurchaseError,
                                 Handler onPurchaseCancelled, Handler onRestoreNonConsumablePurchasesInitiated,
                                 Handler onRestoreNonConsumablePurchasesError, Handler onTransactionFinished,
                                 Handler onSyncTimeout, Handler onSync) {
    // Must follow the order of slotNames(), since the index joins handler, name and slot.
    std::array<Handler, SLOTS> handlers = {std::move(onTransactionFailed),
                                           std::move(onTransactionWarning),
                                           std::move(handlePurchase),
                                           std::move(onPurchaseFinished),
                                           std::move(onPurchaseWarning),
                                           std::move(onPurchaseError),
                                           std::move(onPurchaseCancelled),
                                           std::move(onRestoreNonConsumablePurchasesInitiated),
                                           std::move(onRestoreNonConsumablePurchasesError),
                                           std::move(onTransactionFinished),
                                           std::move(onSyncTimeout),
                                           std::move(onSync)};
    // The first seven are required. They are checked before the first registration, so a throw
    // here leaves no entry in the table.
    for (size_t i = 0; i < 7; ++i)
        if (!handlers[i]) throw std::invalid_argument("EconomyDelegate needs a handler for " + slotNames()[i]);
    auto& table = CallBackTable::getSingleton();
    for (size_t i = 0; i < SLOTS; ++i) {
        if (!handlers[i]) continue;
        // The table keeps this closure after the delegate is gone; the watch then tests false and
        // the event is dropped without running the handler.
        auto guarded = [alive = alive_.watch(), h = std::move(handlers[i])](const nlohmann::ordered_json& data) {
            if (alive) h(data);
        };
        // Passing false keeps the entry after it fires, so a handler can run many times.
        slots_[i] = table.registerCallBack(std::move(guarded), "ECONOMY_" + slotNames()[i], false);
    }
}

// An omitted handler becomes null, which keeps later ids at their index and the list at twelve
// elements. With only the seven required handlers on a fresh table, the ids end in 1 to 7 and five
// nulls follow.
std::string EconomyDelegate::CallBacks() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& s : slots_) {
        if (s)
            list.push_back(*s);
        else
            list.push_back(nullptr);
    }
    return platform::writeJson(list);
}

} // namespace qdk
