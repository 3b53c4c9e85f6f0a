/*
 * Connects the level scene and the menus to the concrete game classes, through callbacks and
 * factories stored in static slots. The callbacks look up the current level objects at the time of
 * each call, so they can be installed before any level exists and outlive each one. The one object
 * owned here is the running tutorial, which GameGlobal::ftue merely points to.
 */
#include "app/LevelFlowWiring.h"

#include <memory>

#include "game/gamemode/DefaultGuideMode.h"
#include "game/gamemode/GMFire.h"
#include "game/gamemode/GuideMode.h"
#include "game/managers/EffectManager.h"
#include "game/managers/FTUEManager.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "manager/GamePerformanceManager.h"
#include "manager/GlobalValue.h"
#include "manager/RunningLevel.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/VffResource.h"
#include "platform/ResetList.h"
#include "platform/display/Sprite.h"
#include "scene/LevelFlowHooks.h"
#include "ui/BallFireHUD.h"
#include "ui/BubbleFromFriendsHUD.h"
#include "ui/FTUE_PowerupsUnlock.h"
#include "ui/GameButtonHUD.h"
#include "ui/HowToPlayMenu.h"
#include "ui/PowerUpHUD.h"
#include "ui/ScoreBarHUD.h"
#include "ui/SidePanelHUD.h"
#include "ui/base/LevelMenuRegistry.h"
#include "ui/base/MenuClassTable.h"

namespace pondaro {

namespace {
// Owns the current tutorial, or is empty when none is running. GameGlobal::ftue is a plain view of
// it, so the two have to change together.
std::unique_ptr<FTUEManager>& tutorial() {
    static std::unique_ptr<FTUEManager> t;
    return t;
}
// Disposes the tutorial while the global pointer still reaches it, then clears that pointer before
// the object is destroyed, so it never dangles. The pointer is left alone if it has come to name
// another manager.
void endTutorial() {
    if (auto& t = tutorial()) {
        t->dispose();
        if (GameGlobal::ftue == t.get()) GameGlobal::ftue = nullptr;
        t.reset();
    }
}
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "LevelFlowWiring", [] { endTutorial(); });

// The meta game's view of the level: whatever the level's registry holds right now.
class RegistryRunningLevel : public RunningLevel {
public:
    // The world pointer alone decides whether a level is running; without a world the name is
    // empty and the counter is zero.
    bool running() const override { return GameGlobal::world != nullptr; }
    std::string levelName() const override { return GameGlobal::world ? GameGlobal::world->levelName() : ""; }
    int rackHoles() const override { return GameGlobal::ballRack ? GameGlobal::ballRack->numHoles() : 0; }
    int bubbleCounter() const override { return GameGlobal::world ? GameGlobal::world->bubbleCounter() : 0; }
};

// Registers a factory for one HUD class under its UI name. Nothing is built here: each later
// request creates a new HUD from the resource id it passes in.
template <class T>
void registerHud(const std::string& uiName) {
    LevelMenuRegistry::registerMenu(uiName, [](const std::string& resourceId, const std::string& name) {
        std::shared_ptr<pellix::BaseResource> pack;
        // The pack stays null when there is no resource manager, and the HUD is still created with
        // it.
        if (GlobalValue::resManager) pack = GlobalValue::resManager->getReferenceByID(resourceId, false);
        auto hud = BaseDisplayObject::create<T>(pack, name);
        hud->setResourceId(resourceId);
        return std::static_pointer_cast<ILevelMenu>(hud);
    });
}
} // namespace

// Has to run before a level scene uses these slots. The slots are simply assigned, so installing
// again after a reset replaces the previous callbacks.
void LevelFlowWiring::install() {
    RunningLevel::set(std::make_shared<RegistryRunningLevel>());
    GamePerformanceManager::gameFlagsSink = [](uint32_t flags) { GameGlobal::gameFlags = flags; };
    DefaultGuideMode::initAimGuideLength();
    LevelFlowHooks::createGuideMode = [](const std::string& name) { return GuideMode::createGuideMode(name); };
    LevelFlowHooks::startTutorial = [](const std::string& levelShortName) {
        // The old tutorial must be ended explicitly: a plain assignment would build the new
        // manager first and destroy the old one without its dispose call.
        endTutorial();
        tutorial() = std::make_unique<FTUEManager>(levelShortName);
        GameGlobal::ftue = tutorial().get();
        return tutorial()->FTUESprite();
    };
    LevelFlowHooks::dismissTutorial = [](const std::string& type) {
        // Answers false when no tutorial is running, so callers need no check of their own.
        return tutorial() && tutorial()->dismissFTUE(nullptr, type);
    };
    LevelFlowHooks::showTutorialTrigger = [](const std::string& trigger) {
        if (tutorial()) tutorial()->showFTUEByTrigger(trigger);
    };
    LevelFlowHooks::endTutorial = [] { endTutorial(); };
    LevelFlowHooks::setFireBall = [](Ball* ball) {
        if (GameGlobal::gameModeFire) GameGlobal::gameModeFire->setFireBall(ball);
    };
    LevelFlowHooks::showTxt = [](const std::string& text, bool newText) {
        if (GameGlobal::effectManager) GameGlobal::effectManager->showTxt(text, newText);
    };
    LevelFlowHooks::showPanel = [](ILevelMenu& panel, bool show) {
        // Panels of any other class are ignored, since the cast then gives null; panelShown
        // reports those as not shown.
        if (auto* side = dynamic_cast<SidePanelHUD*>(&panel)) show ? side->showPanel() : side->removePanel();
    };
    LevelFlowHooks::panelShown = [](ILevelMenu& panel) {
        auto* side = dynamic_cast<SidePanelHUD*>(&panel);
        return side && side->panelShow();
    };
    // The factories return the common base type, because the table holds menus of different
    // classes.
    MenuClassTable::registerMenu(
        "FTUE/how_to_play", [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
            return std::static_pointer_cast<BaseUI>(BaseDisplayObject::create<HowToPlayMenu>(std::move(pack), id));
        });
    MenuClassTable::registerMenu("FTUE/power_ups_unlocked", [](std::shared_ptr<pellix::VffResource> pack,
                                                               const std::string& id) {
        return std::static_pointer_cast<BaseUI>(BaseDisplayObject::create<FTUE_PowerupsUnlock>(std::move(pack), id));
    });
    registerHud<GameButtonHUD>("gameButton/button_HUD");
    registerHud<ScoreBarHUD>("scoreBar/score_bar_ani");
    registerHud<BubbleFromFriendsHUD>("BubbleFromFriends/hud_bff_bg");
    registerHud<PowerUpHUD>("powerUp/ingame_powerup_bg");
    registerHud<BallFireHUD>("ballFire/ball_popup_bg");
}

} // namespace pondaro
