#include "scene/GameScene.h"

#include <algorithm>

#include "app/GameMain.h"
#include "app/GlobalValue.h"
#include "game/objects/Ball.h"
#include "game/objects/BallCollision.h"
#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/objects/Monkey.h"
#include "game/objects/MonkeyShocked.h"
#include "game/gamemode/GuideMode.h"
#include "ui/BallFireHUD.h"
#include "ui/BubbleFromFriendsHUD.h"
#include "ui/GameButtonHUD.h"
#include "ui/PowerUpHUD.h"
#include "ui/ScoreBarHUD.h"
#include "game/world/FramePacer.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/PinRack.h"
#include "manager/ErrorManager.h"
#include "platform/MainLoop.h"
#include "platform/display/Sprite.h"
#include "scene/ILevelMenu.h"

namespace pondaro {

// The least body of the level scene: the event bus and the live-ball list. Building the level,
// touches and the frame update come with the level-scene work.
GameScene::GameScene(ResourceList resources) : pellix::BaseScene(std::move(resources)) {}
GameScene::~GameScene() = default;

void GameScene::init() { configResourceDic(); }
void GameScene::configResourceDic() {}
void GameScene::changeMenu(const std::string&, const std::any&) {}
void GameScene::dispose() {
    clearBallArr();
    pellix::BaseScene::dispose();
}

bool GameScene::loadLevelOrLeave(const std::string& levelName) {
    _world = std::make_shared<GameWorldLevel>();
    GameGlobal::world = _world.get();
    std::string fault = _world->setLevelName(levelName);
    if (fault.empty()) return true;
    _world->dispose();
    _world.reset();
    GameGlobal::world = nullptr;
    if (GlobalValue::errorManager) GlobalValue::errorManager->logError(fault);
    // Not from inside the scene's own set-up: the map opens on the next turn.
    platform::MainLoop::instance().post([] {
        if (GameMain* main = GameMain::instanceOrNull()) main->changeMenu(MAP_MENU_UINAME, GameMain::GAME_MENU_SCENE);
    });
    return false;
}

void GameScene::addBallToArray(const std::shared_ptr<Ball>& ball) {
    if (!ball || std::find(_balls.begin(), _balls.end(), ball) != _balls.end()) return;
    _balls.push_back(ball);
}

void GameScene::clearBallArr() {
    auto balls = std::move(_balls);
    _balls.clear();
    for (auto it = balls.rbegin(); it != balls.rend(); ++it) (*it)->dispose();
}

Ball* GameScene::launcherBall() const { return _launcherBall.get(); }
Ball* GameScene::hopperBall() const { return _hopperBall.get(); }

void GameScene::updateBasketHoneyOverlay() {}
void GameScene::redrawGuide() { _redrawGuide = true; }

} // namespace pondaro
