/*
 * Connects the store to the game's managers: purchases and deliveries go to the player manager,
 * messages to the dialog manager, and receipts and risk queries to SNManager. Most methods just
 * forward, and those that need the player manager do nothing or return false while there is none.
 * saveGrants holds the real logic, turning two possible outcomes of a save into one answer.
 */
#include "game/economy/managers/GameStoreServices.h"

#include "app/GlobalEngine.h"
#include "app/GlobalValue.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/ModelManager.h"
#include "manager/AdManager.h"
#include "manager/ArtDialogManager.h"
#include "manager/DeliveryId.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/StoreDelivery.h"
#include "objects/PlayerInfo.h"
#include "platform/Http.h"

namespace pondaro {

namespace {
// An empty id stays empty instead of being looked up, so a caller can leave a text out.
std::string loc(const std::string& id) { return id.empty() ? id : GlobalValue::locString(id); }

} // namespace

void GameStoreServices::setPurchaseType(const std::string& purchaseType) {
    if (auto& p = GlobalValue::playerProManager) p->setPurchaseType(purchaseType);
}

// False also means that no player is loaded, so it does not prove that the item is still owed.
bool GameStoreServices::isDelivered(const std::string& transactionId, int32_t position) {
    auto& p = GlobalValue::playerProManager;
    return p && p->playerInfo() && p->playerInfo()->hasDelivery(DeliveryId{transactionId, position}.text());
}

// The transaction id and position together identify the delivery, the same pair isDelivered looks
// up. Without a player manager it returns false and onSaved is never called.
bool GameStoreServices::buyCash(double amount, const std::string& transactionId, int32_t position, Saved onSaved) {
    auto& p = GlobalValue::playerProManager;
    return p && p->buyCash(amount, DeliveryId{transactionId, position}, std::move(onSaved));
}

bool GameStoreServices::buyCoins(double amount, const std::string& transactionId, int32_t position, Saved onSaved) {
    auto& p = GlobalValue::playerProManager;
    return p && p->buyCoins(amount, DeliveryId{transactionId, position}, std::move(onSaved));
}

void GameStoreServices::completePurchase() {
    if (auto& p = GlobalValue::playerProManager) p->completePurchase();
}

void GameStoreServices::saveGrants(Saved done, Callback onReplaced) {
    // A conflicted save never calls its callback (the model manager only sends "model_sync"), so
    // the sync is heard too; whichever comes first settles this save.
    struct Wait {
        bool over = false;
        platform::ListenerToken sync;
    };
    // Shared by both callbacks, as either may run after this function has returned.
    auto wait = std::make_shared<Wait>();
    auto& mm = ModelManager::instance();
    // Lets the first outcome through and ignores the other. The flag is set before then() runs, so
    // an outcome arriving during the callback is ignored too.
    auto settle = [wait](std::function<void()> then) {
        if (wait->over) return;
        wait->over = true;
        ModelManager::instance().removeEventListener(wait->sync);
        then();
    };
    // Added before the save starts, so a sync sent while saveBlobsNow is still running is heard. A
    // successful sync calls onReplaced in place of done; a failed one, or one without onReplaced,
    // ends in done(false).
    wait->sync = mm.addEventListener(ModelSaveEvent::MODEL_SYNC, [settle, done, onReplaced](platform::Event& e) {
        const bool synced = static_cast<ModelSaveEvent&>(e).success;
        settle([&] {
            if (synced && onReplaced)
                onReplaced();
            else if (done)
                done(false);
        });
    });
    mm.saveBlobsNow(
        [settle, done](bool success, const std::string& message, int32_t, const std::shared_ptr<StoreDelivery>&) {
            // Held on the device only (offline), not yet saved as far as the purchase goes.
            settle([&] {
                // Success alone is not enough: a save kept on the device reports false here, so
                // the purchase is not taken as saved.
                if (done) done(success && !ModelManager::keptOnDeviceOnly(message));
            });
        });
}

// The ad manager shows no banner yet, so there is none to hide.
void GameStoreServices::hideAd() {
    if (GlobalValue::adManager) GlobalValue::adManager->hideAd();
}

// Takes string ids, not finished text: each is looked up before the dialog is shown. confirm does
// the same.
void GameStoreServices::alert(const std::string& title, const std::string& text, const std::string& button) {
    ArtDialogManager::showAlert(loc(title), loc(text), loc(button));
}

void GameStoreServices::confirm(const std::string& title, const std::string& text, const std::string& first,
                                const std::string& second, Callback onFirst, Callback onSecond) {
    ArtDialogManager::showConfirm(loc(title), loc(text), loc(first), loc(second), std::move(onFirst),
                                  std::move(onSecond));
}

bool GameStoreServices::retryInternet(Callback onRetry, Callback onCancel) {
    // The four empty options pass no texts of its own, leaving the wording to the dialog manager.
    return ArtDialogManager::showRetryInternet(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::move(onRetry), std::move(onCancel));
}

std::string GameStoreServices::qid() { return GlobalEngine::qid; }

void GameStoreServices::quarnRiskApi(const std::string& qid, const std::string& bundleId, const std::string& version,
                                     double price, std::function<void(const std::string&)> onReply, Callback onFailure) {
    // Reduces the HTTP responses to what the store needs: the body on a reply, and a bare signal
    // on failure. Either callback may be left empty.
    SNManager::quarnRiskApi(
        qid, bundleId, version, price,
        [onReply](const platform::HttpResponse& r) {
            if (onReply) onReply(r.body);
        },
        [onFailure](const platform::HttpResponse&) {
            if (onFailure) onFailure();
        });
}

void GameStoreServices::trackPurchaseReceipt(const std::string& receipt) { SNManager::trackPurchaseReceipt(receipt); }

void GameStoreServices::contactCS() {
    if (auto& sn = GlobalValue::snManager) sn->contactCS();
}

} // namespace pondaro
