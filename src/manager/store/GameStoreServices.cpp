/*
 * Forwards store requests to the running game's managers, reached through GlobalValue, or to
 * static dialog and network functions. The manager pointers are tested on every use, so a request
 * made while one is absent does nothing or returns false. A delivery is identified by transaction
 * ID and position together, so buyCash, buyCoins and isDelivered have to be given the same pair
 * for the same item.
 */
#include "manager/store/GameStoreServices.h"

#include "engine/GlobalEngine.h"
#include "manager/AdManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/DeliveryId.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "objects/PlayerInfo.h"
#include "platform/Http.h"

namespace pondaro {

namespace {
// An empty ID stays empty and skips the lookup, so a dialog can be shown without a title or text.
std::string loc(const std::string& id) { return id.empty() ? id : GlobalValue::locString(id); }

} // namespace

void GameStoreServices::setPurchaseType(const std::string& purchaseType) {
    if (auto& p = GlobalValue::playerProManager) p->setPurchaseType(purchaseType);
}

bool GameStoreServices::isDelivered(const std::string& transactionId, int32_t position) {
    auto& p = GlobalValue::playerProManager;
    // Also false while no profile is loaded, so false alone does not prove that the item is still
    // to be delivered.
    return p && p->playerInfo() && p->playerInfo()->hasDelivery(DeliveryId{transactionId, position}.text());
}

double GameStoreServices::moneySpent() { return GlobalValue::consumingMoney; }

bool GameStoreServices::buyCash(double amount, const std::string& transactionId, int32_t position, double money) {
    auto& p = GlobalValue::playerProManager;
    // False covers both a missing profile manager and a purchase the manager did not accept; the
    // caller cannot tell them apart.
    return p && p->buyCash(amount, DeliveryId{transactionId, position}, money);
}

bool GameStoreServices::buyCoins(double amount, const std::string& transactionId, int32_t position, double money) {
    auto& p = GlobalValue::playerProManager;
    return p && p->buyCoins(amount, DeliveryId{transactionId, position}, money);
}

void GameStoreServices::completePurchase() {
    if (auto& p = GlobalValue::playerProManager) p->completePurchase();
}

void GameStoreServices::whenOnServer(const std::string& transactionId, size_t adjustments, Callback done) {
    // Without a profile manager the callback is dropped uncalled, so a caller must not depend on
    // it running.
    if (auto& p = GlobalValue::playerProManager) p->whenDeliveryOnServer(transactionId, adjustments, std::move(done));
}

bool GameStoreServices::finishTransaction(const std::string& transactionId) {
    auto& p = GlobalValue::playerProManager;
    return p && p->finishTransaction(transactionId);
}

// The ad manager shows no banner yet, so there is none to hide.
void GameStoreServices::hideAd() {
    if (GlobalValue::adManager) GlobalValue::adManager->hideAd();
}

void GameStoreServices::alert(const std::string& title, const std::string& text, const std::string& button) {
    ArtDialogManager::showAlert(loc(title), loc(text), loc(button));
}

void GameStoreServices::confirm(const std::string& title, const std::string& text, const std::string& first,
                                const std::string& second, Callback onFirst, Callback onSecond) {
    // The texts are localised here, so callers pass IDs, not finished wording. The callbacks are
    // by-value parameters and can be moved on.
    ArtDialogManager::showConfirm(loc(title), loc(text), loc(first), loc(second), std::move(onFirst),
                                  std::move(onSecond));
}

bool GameStoreServices::retryInternet(Callback onRetry, Callback onCancel) {
    // The four empty optionals supply no texts of their own; the dialog's result is returned
    // unchanged.
    return ArtDialogManager::showRetryInternet(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::move(onRetry), std::move(onCancel));
}

std::string GameStoreServices::qid() { return GlobalEngine::qid; }

void GameStoreServices::quarnRiskApi(const std::string& qid, const std::string& bundleId, const std::string& version,
                                     double price, std::function<void(const std::string&)> onReply,
                                     Callback onFailure) {
    SNManager::quarnRiskApi(
        qid, bundleId, version, price,
        [onReply](const platform::HttpResponse& r) {
            if (onReply) onReply(r.body);
        },
        [onFailure](const platform::HttpResponse&) {
            // Calling an empty std::function throws, hence the test. The response is not passed
            // on, so the caller learns only that the request failed.
            if (onFailure) onFailure();
        });
}

void GameStoreServices::trackPurchaseReceipt(const std::string& receipt) { SNManager::trackPurchaseReceipt(receipt); }

void GameStoreServices::contactCS() {
    if (auto& sn = GlobalValue::snManager) sn->contactCS();
}

} // namespace pondaro
