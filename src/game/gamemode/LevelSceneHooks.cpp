/*
 * Stands between the game modes and the level scene, so that modes can call the scene without
 * checking whether one exists. Most calls go through one shared, replaceable object to the current
 * scene; without a scene they do nothing or return null, false or an empty list. Music, player and
 * progress calls go to the sound manager, the engine globals or LevelServices instead and need no
 * scene.
 */
#include "game/gamemode/LevelSceneHooks.h"

#include "engine/GlobalEngine.h"
#include "game/objects/Ball.h"
#include "game/objects/BallCollision.h"
#include "game/objects/BallRack.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/LevelServices.h"
#include "kit/GameSoundManager.h"
#include "platform/ResetList.h"

namespace pondaro {

namespace {
// The object is built on first use, so it does not depend on the order in which static objects are
// initialised. Returning the pointer by reference lets set() and resetForTests() replace it.
std::shared_ptr<LevelSceneHooks>& current() {
    static std::shared_ptr<LevelSceneHooks> s = std::make_shared<LevelSceneHooks>();
    return s;
}
// Read afresh on each call, so a changed or cleared scene counts from the next call on.
LevelStage* scene() { return GameGlobal::gameScene; }
} // namespace

// Fetch this anew rather than storing it: set() and resetForTests() drop the shared object, which
// may destroy it.
LevelSceneHooks& LevelSceneHooks::get() { return *current(); }
void LevelSceneHooks::set(std::shared_ptr<LevelSceneHooks> hooks) {
    // A null argument brings back the default hooks, so get() always has an object to return.
    current() = hooks ? std::move(hooks) : std::make_shared<LevelSceneHooks>();
}
void LevelSceneHooks::resetForTests() { current() = std::make_shared<LevelSceneHooks>(); }

void LevelSceneHooks::showOutro(int points, bool winMode, int lostReason) {
    if (auto* s = scene()) s->showOutro(points, winMode, lostReason);
}
// Null means either no scene or no ball to give; GameMode::bonusLaunchStep ends its loop on both.
Ball* LevelSceneHooks::launchBonusBall() { return scene() ? scene()->launchBonusBall() : nullptr; }
Ball* LevelSceneHooks::launchFountainBall() { return scene() ? scene()->launchFountainBall() : nullptr; }
// False also covers the case without a scene.
bool LevelSceneHooks::launchBall(bool force) { return scene() && scene()->launchBall(force); }
void LevelSceneHooks::addCoins(int num) {
    if (auto* s = scene()) s->addCoins(num);
}
Ball* LevelSceneHooks::bumpFireBall() { return scene() ? scene()->bumpFireBall() : nullptr; }
std::shared_ptr<FireSign> LevelSceneHooks::createFireSign() { return scene() ? scene()->createFireSign() : nullptr; }
void LevelSceneHooks::cleanUpFireSign() {
    if (auto* s = scene()) s->cleanUpFireSign();
}
void LevelSceneHooks::setPosition(double rackPos, double yPos) {
    if (auto* s = scene()) s->setPosition(rackPos, yPos);
}
void LevelSceneHooks::setBallQueue(std::vector<nlohmann::json> queue) {
    // The queue arrives by value and is moved on, which spares a second copy of the JSON entries
    // here.
    if (auto* s = scene()) s->setBallQueue(std::move(queue));
}
Ball* LevelSceneHooks::launcherBall() { return scene() ? scene()->launcherBall() : nullptr; }
Ball* LevelSceneHooks::hopperBall() { return scene() ? scene()->hopperBall() : nullptr; }
void LevelSceneHooks::checkBubbleScore() {
    if (auto* s = scene()) s->checkBubbleScore();
}
void LevelSceneHooks::hideMonkeyLauncher() {
    if (auto* s = scene()) s->hideMonkeyLauncher();
}
void LevelSceneHooks::setOutroShow(bool value) {
    if (auto* s = scene()) s->setOutroShow(value);
}
void LevelSceneHooks::setGamePause(bool value) {
    if (auto* s = scene()) s->setGamePause(value);
}
// Returns a snapshot of plain pointers while the scene keeps ownership. The list itself is
// unaffected when the scene's own list changes, but a pointer dangles once its ball is destroyed,
// so do not store the result.
std::vector<Ball*> LevelSceneHooks::balls() {
    std::vector<Ball*> out;
    if (auto* s = scene())
        for (const auto& b : s->balls()) out.push_back(b.get());
    return out;
}

void LevelSceneHooks::playMusic(const std::string& id, int repeatCount) {
    GameSoundManager::playMusic(id, repeatCount);
}
void LevelSceneHooks::closeMusic(const std::string& id) { GameSoundManager::closeMusic(id); }
bool LevelSceneHooks::isSoundPlaying(const std::string& id) { return GameSoundManager::isPlaying(id); }

void LevelSceneHooks::addCoin(int value, const std::string& phylum, const std::string& klass,
                              const std::string& family) {
    // Unlike addCoins(), which tells the scene, this goes to LevelServices and therefore also
    // works without a scene.
    LevelServices::get().addCoin(value, phylum, klass, family);
}
int LevelSceneHooks::maxUnlockedLevelName() { return LevelServices::get().maxUnlockedLevelName(); }
std::string LevelSceneHooks::snMode() { return LevelServices::get().snMode(); }
std::string LevelSceneHooks::playerId() { return GlobalEngine::qid; }
void LevelSceneHooks::logShowFtue(const std::string& levelName) {
    // The name is wrapped in a one-element array because stats() is given its arguments as a JSON
    // list.
    LevelServices::get().stats("logShowFtue", nlohmann::json::array({levelName}));
}
void LevelSceneHooks::sendFTUEComplete(const std::string& qid, const std::string& snid) {
    LevelServices::get().sendFTUEComplete(qid, snid);
}

namespace {
// The constant exists only so that its initialiser registers the reset at program start; the
// attribute silences the unused-variable warning. The registered function swaps in fresh default
// hooks, so a replacement installed by one test does not reach the next.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelSceneHooks", [] { LevelSceneHooks::resetForTests(); });
} // namespace

} // namespace pondaro
