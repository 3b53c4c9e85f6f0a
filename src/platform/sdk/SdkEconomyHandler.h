#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/SdkModuleHandler.h"

namespace platform {

// "economy_": the sandbox store. The catalog is "sdk/economy_catalog.json" under the storage
// directory, else the shipped "data/economy_catalog.json". purchaseItem follows the purchase
// mode (setting "economyPurchaseMode", or setPurchaseModeOverride from a debug cheat):
//   "approve"       one delivery to the delegate's handlePurchase
//   "cancel", "error", "warning"   that answer instead
//   "noAnswer"      nothing comes back
//   "deliverTwice"  the same delivery twice
// A delivery has a W3C "timestamp", "quantity" 1, a "transactionIdentifier" unique across runs
// and a "receiptData" signed under the session key shared with the local server. Deliveries not
// finished yet are kept in "sdk/economy_pending.json" and delivered again after the next
// start-up; the file holds no receipt (it is signed again on delivery). Any economy key is
// accepted; it is never kept, and the journal masks it.
class SdkEconomyHandler : public SdkModuleHandler {
public:
    static inline const std::string SHIPPED_CATALOG = "data/economy_catalog.json";
    static inline const std::string CATALOG_FILE = "sdk/economy_catalog.json";
    static inline const std::string PENDING_FILE = "sdk/economy_pending.json";
    static inline const std::string MODE_SETTING = "economyPurchaseMode";
    static const std::vector<std::string>& modes();

    // The debug cheat's choice, above the setting; empty clears it.
    static void setPurchaseModeOverride(const std::string& mode);
    static void resetForTests();

    // The receipt of a delivery: {"transactionIdentifier","productId","purchaseDate","sig"} with
    // sig = hex HMAC-SHA256(key, "sandbox-receipt:" + transaction + ":" + product + ":" + date).
    static std::string receiptFor(const std::string& key, const std::string& transaction, const std::string& product,
                                  const std::string& date);
    static std::string receiptSignature(const std::string& key, const std::string& transaction,
                                        const std::string& product, const std::string& date);

    std::string prefix() const override { return "economy_"; }
    NativeValue call(const std::string& op, const std::vector<NativeValue>& args) override;
    nlohmann::json journalArgs(const std::string& op, const std::vector<NativeValue>& args) const override;

    std::string purchaseMode() const;
    const nlohmann::ordered_json& pending() const { return pending_; }

private:
    using Json = nlohmann::ordered_json;
    void loadCatalog();
    void loadPending();
    bool savePending();
    const Json* findItem(const char* key, const std::string& value) const;
    const Json* findIn(const Json& list, const char* key, const std::string& value) const;
    void purchase(const std::string& itemText);
    void finish(const std::string& purchaseText);
    void deliver(const Json& purchase);
    void answerSlot(size_t slot, const Json& payload);
    std::string newTransactionId();

    Json catalog_ = Json::object();
    bool catalogLoaded_ = false;
    Json pending_ = Json::array();
    bool pendingLoaded_ = false;
    std::array<std::string, 12> slots_{};
    bool started_ = false;
    uint64_t counter_ = 0;
};

} // namespace platform
