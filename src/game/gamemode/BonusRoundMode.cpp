#include "game/gamemode/BonusRoundMode.h"

#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/PinRack.h"
#include "platform/display/TextField.h"
#include "scene/GameScene.h"

namespace pondaro {

namespace {
void showHeadline(const std::shared_ptr<platform::TextField>& text) {
    if (GameGlobal::effectManager) GameGlobal::effectManager->showTxt(text, true);
}
// The two bonus rounds listen on the scene alike; they let go only of a scene that is still the level's.
void removeBonusListeners(platform::EventDispatcher*& target, platform::ListenerToken& txtShowed,
                          std::vector<platform::ListenerToken>& drops) {
    if (target && target == GameGlobal::gameScene) {
        if (txtShowed) target->removeEventListener(txtShowed);
        for (const auto& t : drops) target->removeEventListener(t);
    }
    txtShowed = {};
    drops.clear();
    target = nullptr;
}
} // namespace

unsigned BonusRoundMode::rankOf(GameWorldLevel* world) {
    if (!world || !world->levelDef() || !world->scoreManager()) return 0;
    return world->levelDef()->getRankFromScore(static_cast<unsigned>(world->scoreManager()->levelScore()));
}

bool BonusRoundMode::anyDropping(platform::Event& event) {
    Ball* leaving = static_cast<BallEvent&>(event).ball;
    for (Ball* b : LevelSceneHooks::get().balls())
        if (b != leaving && b->physicsMode() == Ball::PHYSICS_DROPPING) return true;
    return false;
}

BonusRoundMode::BonusRoundMode(int gameModeId) : GameMode(gameModeId), _gameWorld(GameGlobal::world) {}
BonusRoundMode::~BonusRoundMode() { removeListeners(); }

void BonusRoundMode::announce(const std::string& textId) {
    showHeadline(bonusHeadline(_bonusTxt, textId));
    listenTarget_ = GameGlobal::gameScene;
    if (listenTarget_)
        txtShowedToken_ = listenTarget_->addEventListener(GameEvent::TXT_SHOWED, [this](platform::Event&) { startRound(); });
}

bool BonusRoundMode::headlineDone() {
    if (listenTarget_ && txtShowedToken_) listenTarget_->removeEventListener(txtShowedToken_);
    txtShowedToken_ = {};
    return _gameWorld != nullptr;
}

void BonusRoundMode::launchAndCountDrops() {
    _numDroppingBalls = 0;
    bonusLaunchStep(_bonusTimer, GameGlobal::world != nullptr);
    if (listenTarget_) {
        dropTokens_.push_back(listenTarget_->addEventListener(BallEvent::START_DROPPING, [this](platform::Event& e) { onBallStartDrop(e); }));
        dropTokens_.push_back(listenTarget_->addEventListener(BallEvent::FINISHED_DROPPING, [this](platform::Event& e) { onBallEndDrop(e); }));
    }
}

void BonusRoundMode::onBallStartDrop(platform::Event&) { ++_numDroppingBalls; }

void BonusRoundMode::removeListeners() { removeBonusListeners(listenTarget_, txtShowedToken_, dropTokens_); }

void BonusRoundMode::cleanup() {
    if (listenTarget_ && txtShowedToken_ && listenTarget_ == GameGlobal::gameScene)
        listenTarget_->removeEventListener(txtShowedToken_);
    txtShowedToken_ = {};
    if (_gameWorld && _gameWorld->pinRack()) _gameWorld->pinRack()->disappearAll();
    stopBonusLaunch(_bonusTimer);
    GameMode::cleanup();
    removeListeners();
    _gameWorld = nullptr;
    _bonusTxt.reset();
}

} // namespace pondaro
