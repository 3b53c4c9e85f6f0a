/*
 * Fronts the player's profile for the rest of the game. It holds _playerInfo and hands most calls
 * to helpers for building, wallet, progress, purchase screens and merging, which reach the profile
 * through a reference to this manager. Simple fields are read and written here, and their setters
 * end in an UPDATE event that announces the change. Scene switches drive the in-play state. While
 * _playerInfo is null, as after dispose(), the getters here answer fallback values and the setters
 * do nothing.
 */
#include "manager/PlayerProManager.h"

#include "engine/model/ModelManager.h"
#include "kit/ApplicationEvents.h"
#include "kit/Navigator.h"
#include "manager/EnergyManager.h"
#include "manager/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "manager/OnlineSyncManager.h"
#include "manager/StatsManager.h"
#include "manager/player/AccountMerger.h"
#include "manager/player/LevelProgress.h"
#include "manager/player/PlayerWallet.h"
#include "manager/player/ProfileBuilder.h"
#include "manager/player/PurchaseScreens.h"
#include "objects/PlayerInfo.h"
#include "objects/RegionObject.h"
#include "pellix/debug/Debug.h"
#include "pellix/scene/SwitchSceneEvent.h"

namespace pondaro {

// The helpers depend on each other: progress_ takes screens_, builder_ takes wallet_ and
// progress_, and merger_ takes wallet_, progress_ and screens_. C++ initialises members in the
// order the class declares them, not in the order of this list, so the declarations have to keep
// this sequence. Each helper receives *this while it is still under construction, so its
// constructor must not call back into helpers that do not exist yet.
PlayerProManager::PlayerProManager()
    : _em(std::make_unique<pellix::EventManager>()), screens_(std::make_unique<PurchaseScreens>()),
      wallet_(std::make_unique<PlayerWallet>(*this)), progress_(std::make_unique<LevelProgress>(*this, *screens_)),
      builder_(std::make_unique<ProfileBuilder>(*this, *wallet_, *progress_)),
      merger_(std::make_unique<AccountMerger>(*this, *wallet_, *progress_, *screens_)) {
    // Without a current Navigator no scene listener is attached, and the in-play state then
    // changes only through direct calls. The listener captures this, so it is registered through
    // _em, which dispose() shuts down along with the manager.
    if (auto* main = Navigator::current()) {
        _em->addEventListener(&main->switchEvents(), pellix::SwitchSceneEvent::SCENE_SWITCH,
                              [this](platform::Event& e) {
                                  auto* s = dynamic_cast<pellix::SwitchSceneEvent*>(&e);
                                  onSceneSwitch(s ? s->toScene : std::string());
                              });
    }
    // Left to the constructor's body, when every helper exists, because the builder holds
    // references to the wallet and the progress.
    builder_->checkRegionSetup();
    // With cheat codes off the block is discarded and no code is registered. This is not a
    // template, so the body is still type-checked in every build.
    if constexpr (pellix::Debug::cheatCodesEnabled()) {
        pellix::Debug::registCheatCode("add coin", [this] { addCoin(10000); });
        pellix::Debug::registCheatCode("add cash", [this] { addCash(10000); });
        pellix::Debug::registCheatCode("add energy", [this] { addEnergy(GlobalValue::MAX_ENERGY); });
        pellix::Debug::registCheatCode("unlock all", [this] { unlockAllLevels(); });
        pellix::Debug::registCheatCode("unlock next", [this] { unlockNextLevelCheat(); });
        // Spends exactly what myEnergy() reports, so with 7 left it spends 7. It goes through the
        // energy manager instead of writing the profile.
        pellix::Debug::registCheatCode("energy 0", [this] {
            if (GlobalValue::energyManager)
                GlobalValue::energyManager->spendEnergy(GlobalValue::energyManager->myEnergy());
        });
        // Ordinary and bonus coins are separate fields, so both have to be zeroed. The write goes
        // straight to the profile, past the wallet, and therefore has to announce the update
        // itself; "cash 0" works the same way.
        pellix::Debug::registCheatCode("coin 0", [this] {
            if (!_playerInfo) return;
            _playerInfo->setMyCoins(0);
            _playerInfo->setMyBonusCoins(0);
            dispatchUpdate();
        });
        pellix::Debug::registCheatCode("cash 0", [this] {
            if (!_playerInfo) return;
            _playerInfo->setMyCash(0);
            _playerInfo->setMyBonusCash(0);
            dispatchUpdate();
        });
        pellix::Debug::registCheatCode("bff", [this] { setBFFFull(true); });
    }
}

PlayerProManager::~PlayerProManager() { dispose(); }

void PlayerProManager::onSceneSwitch(const std::string& toScene) {
    // Read before setInGamePlay() overwrites it. Only the step from playing to not playing turns
    // analytics back on; a switch between two other scenes leaves them alone.
    bool wasInPlay = inGamePlay_;
    setInGamePlay(toScene == Navigator::GAME_SCENE);
    // A level left without its end report (the quit confirmation) must not keep analytics off.
    if (wasInPlay && !inGamePlay_) StatsManager::enable();
}

// Setting the state it already has sends nothing, so listeners hear only real changes. The field
// is written before the event goes out, so a listener that asks the manager sees the new state.
void PlayerProManager::setInGamePlay(bool inPlay) {
    if (inPlay == inGamePlay_) return;
    inGamePlay_ = inPlay;
    dispatchEventWith(IN_GAME_PLAY, false, nlohmann::json{{"inPlay", inPlay}});
}

// Has no profile test of its own: the setters and cheats in this class return early without a
// profile, so they announce only changes that were made.
void PlayerProManager::dispatchUpdate() {
    PlayerProEvent e(PlayerProEvent::UPDATE);
    dispatchEvent(e);
}

// The destructor calls this too, so after an explicit dispose() it runs twice. Resetting
// _playerInfo keeps the profile from being disposed again, but _em and progress_ get a second
// dispose() and must tolerate it. The helper objects stay allocated until destruction, so
// forwarded calls still have a target.
void PlayerProManager::dispose() {
    if (_em) _em->dispose();
    if (_playerInfo) _playerInfo->dispose();
    _playerInfo.reset();
    progress_->dispose();
}

// --- Building -------------------------------------------------------------------------------

std::string PlayerProManager::checkRegionTable(const nlohmann::json* table) {
    return ProfileBuilder::checkRegionTable(table);
}
std::vector<std::shared_ptr<RegionObject>> PlayerProManager::configRegionLevelData() {
    return builder_->configRegionLevelData();
}
// This state is the builder's. The getters in this class do not ask it; they test _playerInfo
// instead.
bool PlayerProManager::initialized() const { return builder_->initialized(); }
void PlayerProManager::syncPlayerInfo() { builder_->syncPlayerInfo(); }
void PlayerProManager::initPlayerInfoData() { builder_->initPlayerInfoData(); }
void PlayerProManager::fetchPlayerInfoData(const std::shared_ptr<MobileUserData>& blob) {
    builder_->fetchPlayerInfoData(blob);
}
void PlayerProManager::setPlayerSNInfo(const nlohmann::ordered_json& info) { builder_->setPlayerSNInfo(info); }
void PlayerProManager::setPlayerSNFriend(const nlohmann::ordered_json& friends) {
    builder_->setPlayerSNFriend(friends);
}
std::shared_ptr<FriendBubble> PlayerProManager::getFriendBubble(const std::string& qid, bool createIfNeeded) {
    return builder_->getFriendBubble(qid, createIfNeeded);
}
std::shared_ptr<Promotion> PlayerProManager::getPromotion(const std::string& key, bool createIfNeeded) {
    return builder_->getPromotion(key, createIfNeeded);
}
std::shared_ptr<FriendInfo> PlayerProManager::getFriendInfo(const std::string& qid, bool createIfNeeded) {
    return builder_->getFriendInfo(qid, createIfNeeded);
}

void PlayerProManager::saveData() {
    // Saves only with a profile and an online synchroniser. The cast gives null for another kind
    // of synchroniser and also for none at all, so syncManager needs no null test of its own
    // before the call below.
    if (!_playerInfo || !std::dynamic_pointer_cast<OnlineSyncManager>(GlobalValue::syncManager)) return;
    GlobalValue::syncManager->save(ModelManager::loggedInUserBlob());
}

// The three text getters return copies, so the result outlives the profile. An empty string can
// mean either no profile or a field that is empty.
std::string PlayerProManager::myFirstName() const { return _playerInfo ? _playerInfo->firstName : std::string(); }
std::string PlayerProManager::myLastName() const { return _playerInfo ? _playerInfo->lastName : std::string(); }
std::string PlayerProManager::myPhoto() const { return _playerInfo ? _playerInfo->photoUrl : std::string(); }

const nlohmann::ordered_json& PlayerProManager::inGameFriends() const {
    // The function returns a reference, so the case without a profile needs an object that
    // outlives the call; a local one would dangle. A reference to the real friends lasts only as
    // long as the profile, so it must not be kept across dispose().
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    return _playerInfo ? _playerInfo->inGameFriends : empty;
}

// Here and in lastSlotTime(), -1 stands for having no profile; a stored time is passed through
// unchanged.
int64_t PlayerProManager::lastBragTime() const { return _playerInfo ? _playerInfo->lastBragTime : -1; }
int64_t PlayerProManager::lastSlotTime() const { return _playerInfo ? _playerInfo->lastSlotTime : -1; }
// The fallback here is 15, not the -1 of the two getters above, so a test for -1 does not detect a
// missing profile.
int64_t PlayerProManager::refillEnergyStartTime() const {
    return _playerInfo ? _playerInfo->refillEnergyStartTime : 15;
}

// Without a profile the value is dropped and no event is sent. There is no comparison with the old
// value, so storing the same time again still announces an update. The next two setters follow the
// same pattern.
void PlayerProManager::setLastBragTime(int64_t t) {
    if (!_playerInfo) return;
    _playerInfo->lastBragTime = t;
    dispatchUpdate();
}

void PlayerProManager::setLastSlotTime(int64_t t) {
    if (!_playerInfo) return;
    _playerInfo->lastSlotTime = t;
    dispatchUpdate();
}

void PlayerProManager::setRefillEnergyStartTime(int64_t t) {
    if (!_playerInfo) return;
    _playerInfo->refillEnergyStartTime = t;
    dispatchUpdate();
}

// --- Wallet ---------------------------------------------------------------------------------

PlayerProManager::SaveBatch::SaveBatch(PlayerProManager& owner) : owner_(owner) { owner_.wallet_->beginBatch(); }
// Ending the batch in the destructor covers early returns and exceptions, so each beginBatch() is
// matched by one endBatch(). The owner is held by reference and has to outlive the batch.
PlayerProManager::SaveBatch::~SaveBatch() { owner_.wallet_->endBatch(); }

int32_t PlayerProManager::myCash() const { return wallet_->myCash(); }
int32_t PlayerProManager::myCoins() const { return wallet_->myCoins(); }

// Cash and coins share one wallet routine each for spending, granting and buying, and the Currency
// argument picks the balance. A rule changed in such a routine therefore applies to both. The
// wallet's answer is returned as it is, so the caller has to check it before handing over what was
// paid for.
bool PlayerProManager::spendCashIfPossible(double amount, const std::string& phylum, const std::string& qclass,
                                           const std::string& family, const std::string& genus) {
    return wallet_->spend(PlayerWallet::Currency::Cash, amount, phylum, qclass, family, genus);
}
bool PlayerProManager::spendCoinIfPossible(double amount, const std::string& phylum, const std::string& qclass,
                                           const std::string& family, const std::string& genus) {
    return wallet_->spend(PlayerWallet::Currency::Coins, amount, phylum, qclass, family, genus);
}
bool PlayerProManager::grantCash(double amount, const std::string& phylum, const std::string& qclass,
                                 const std::string& family, const std::string& genus) {
    return wallet_->grant(PlayerWallet::Currency::Cash, amount, phylum, qclass, family, genus);
}
bool PlayerProManager::grantCoins(double amount, const std::string& phylum, const std::string& qclass,
                                  const std::string& family, const std::string& genus) {
    return wallet_->grant(PlayerWallet::Currency::Coins, amount, phylum, qclass, family, genus);
}
// Purchases use buy() and not grant() because they carry a delivery id and the money paid, neither
// of which grant() takes.
bool PlayerProManager::buyCash(double amount, const DeliveryId& delivery, double money) {
    return wallet_->buy(PlayerWallet::Currency::Cash, amount, delivery, money);
}
bool PlayerProManager::buyCoins(double amount, const DeliveryId& delivery, double money) {
    return wallet_->buy(PlayerWallet::Currency::Coins, amount, delivery, money);
}
bool PlayerProManager::deliveryOnServer(const std::string& transaction, size_t adjustments) const {
    return wallet_->deliveryOnServer(transaction, adjustments);
}
// The callback is moved into the wallet, which may hold it after this call returns, so whatever it
// captures by reference has to live long enough.
void PlayerProManager::whenDeliveryOnServer(const std::string& transaction, size_t adjustments,
                                            std::function<void()> done) {
    wallet_->whenDeliveryOnServer(transaction, adjustments, std::move(done));
}
bool PlayerProManager::finishTransaction(const std::string& transaction) {
    return wallet_->finishTransaction(transaction);
}
// Goes to the merger and not to the wallet, as the merger holds the wallet, the progress and the
// screens together.
void PlayerProManager::rebuildAfterConflict(const std::shared_ptr<MobileUserData>& serverCopy,
                                            const std::shared_ptr<MobileUserData>& deviceCopy) {
    merger_->rebuildAfterConflict(serverCopy, deviceCopy);
}

void PlayerProManager::setPurchaseType(const std::string& type) { screens_->setPurchaseType(type); }
void PlayerProManager::completePurchase() { screens_->completePurchase(); }
int PlayerProManager::purchaseCompletions() const { return screens_->purchaseCompletions(); }

bool PlayerProManager::useCashBuyEnergy(int energy, double cash, const std::string& phylum) {
    return wallet_->useCashBuyEnergy(energy, cash, phylum);
}
void PlayerProManager::spinReward(double cash, double coins, int energy) { wallet_->spinReward(cash, coins, energy); }
// The parameters after the value have defaults in the class declaration; the "add coin" cheat
// above passes only the amount.
void PlayerProManager::addCoin(double value, bool update, bool track, const std::string& phylum,
                               const std::string& qclass, const std::string& family, const std::string& genus) {
    wallet_->addCoin(value, update, track, phylum, qclass, family, genus);
}
void PlayerProManager::addCash(double value) { wallet_->addCash(value); }
void PlayerProManager::addEnergy(int value) { wallet_->addEnergy(value); }

// The four stock getters answer 0 without a profile, so a caller cannot tell a missing profile
// from an empty stock.
uint32_t PlayerProManager::myPowerupAddFriends() const { return _playerInfo ? _playerInfo->myPowerupAddFriends() : 0; }
uint32_t PlayerProManager::myPowerupExtendedGuide() const {
    return _playerInfo ? _playerInfo->myPowerupExtendedGuide() : 0;
}
uint32_t PlayerProManager::myPowerupExtraBubbles() const {
    return _playerInfo ? _playerInfo->myPowerupExtraBubbles() : 0;
}
uint32_t PlayerProManager::myPowerupScrollPeak() const { return _playerInfo ? _playerInfo->myPowerupScrollPeak() : 0; }

// The getter and setter are passed as member pointers, which lets one wallet routine serve all
// four stocks. Both must name the same powerup: a mixed pair would still compile and would write
// one stock from another's count. The change is signed while the stock is unsigned, so a negative
// change takes items away, and the lower limit is updateStock()'s concern.
void PlayerProManager::updatePowerupAddFriends(int change) {
    wallet_->updateStock(&PlayerInfo::myPowerupAddFriends, &PlayerInfo::setMyPowerupAddFriends, change);
}
void PlayerProManager::updatePowerupExtendedGuide(int change) {
    wallet_->updateStock(&PlayerInfo::myPowerupExtendedGuide, &PlayerInfo::setMyPowerupExtendedGuide, change);
}
void PlayerProManager::updatePowerupExtraBubbles(int change) {
    wallet_->updateStock(&PlayerInfo::myPowerupExtraBubbles, &PlayerInfo::setMyPowerupExtraBubbles, change);
}
void PlayerProManager::updatePowerupScrollPeak(int change) {
    wallet_->updateStock(&PlayerInfo::myPowerupScrollPeak, &PlayerInfo::setMyPowerupScrollPeak, change);
}

bool PlayerProManager::bffFull() const { return wallet_->bffFull(); }
void PlayerProManager::setBFFFull(bool full) { wallet_->setBFFFull(full); }
void PlayerProManager::initDesperateBuyNeedCash() { wallet_->initDesperateBuyNeedCash(); }
int PlayerProManager::desperateBuyNeedCash() const { return wallet_->desperateBuyNeedCash(); }
bool PlayerProManager::onDesperateBuy() { return wallet_->onDesperateBuy(); }

// --- Progress -------------------------------------------------------------------------------

const std::vector<std::shared_ptr<RegionObject>>& PlayerProManager::myRegionData() const {
    // Handed out by reference, so the list must not be used once this manager is gone. Its entries
    // are shared pointers and can be kept on their own.
    return progress_->myRegionData();
}
void PlayerProManager::onWinGame(int score, int stars) { progress_->onWinGame(score, stars); }
int PlayerProManager::unlockRegionIndex() const { return progress_->unlockRegionIndex(); }
bool PlayerProManager::newHighScore() const { return progress_->newHighScore(); }
bool PlayerProManager::unlockNewRegion() const { return progress_->unlockNewRegion(); }
int PlayerProManager::starBonusCoinsNumber() const { return progress_->starBonusCoinsNumber(); }
bool PlayerProManager::outOfContent() const { return progress_->outOfContent(); }
void PlayerProManager::setOutOfContent(bool v) { progress_->setOutOfContent(v); }
int PlayerProManager::maxUnlockedLevelIndex() const { return progress_->maxUnlockedLevelIndex(); }
// This name is a number while curLevelName() answers text, so comparing the two needs a
// conversion.
int PlayerProManager::maxUnlockedLevelName() const { return progress_->maxUnlockedLevelName(); }
std::string PlayerProManager::curLevelName() const { return progress_->curLevelName(); }
void PlayerProManager::unlockAllLevels() { progress_->unlockAllLevels(); }
void PlayerProManager::unlockNextLevelCheat() { progress_->unlockNextLevelCheat(); }
void PlayerProManager::refreshMapScreens() { screens_->refreshMapScreens(); }

// --- Merges ---------------------------------------------------------------------------------

void PlayerProManager::mergeTwoPlayerInfo(const std::shared_ptr<PlayerInfo>& other) {
    // The full merge takes a whole PlayerInfo, whereas the two shallow merges below work from a
    // JSON summary.
    merger_->mergeTwoPlayerInfo(other);
}
void PlayerProManager::shallowMergeTwoPlayerInfo(const nlohmann::json& summary) {
    merger_->shallowMergeTwoPlayerInfo(summary);
}
void PlayerProManager::reverseShallowMergeTwoPlayerInfo(const nlohmann::json& summary) {
    merger_->reverseShallowMergeTwoPlayerInfo(summary);
}
// A separate path from the "coin 0" and "cash 0" cheats, which write the profile directly; a
// change to one does not reach the other.
void PlayerProManager::resetCashAndCoins() { merger_->resetCashAndCoins(); }
void PlayerProManager::syncLocalPlayerInfoData() { merger_->syncLocalPlayerInfoData(); }

} // namespace pondaro
