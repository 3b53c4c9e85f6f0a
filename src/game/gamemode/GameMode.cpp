/*
 * Gives the phases of a level their common life cycle and the helpers for firing leftover bubbles
 * as bonus balls. queueFruitBonus() turns the bubble count into a ball queue for the scene, and
 * bonusLaunchStep() then launches one ball per timer call until the scene returns none. The caller
 * owns the timer id, the headline field and the table, and passes them in by reference.
 */
#include "game/gamemode/GameMode.h"

#include <algorithm>

#include "game/events/GameEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/EffectManager.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "kit/RunSettings.h"
#include "kit/TimerManager.h"
#include "pellix/display/text/TextFilterParser.h"
#include "platform/display/TextField.h"

namespace pondaro {

void GameMode::begin() {
    Task::begin();
    if (_gameModeId != GM_UNDEFINED) GameGlobal::currentGameMode = _gameModeId;
}

void GameMode::update() {
    if (_tickableList) _tickableList->update();
}

void GameMode::cleanup() {
    Task::cleanup();
    if (_tickableList) {
        _tickableList->removeAllTasks();
        _tickableList.reset();
    }
}

void GameMode::stopBonusLaunch(int& timerId) {
    if (timerId != -1 && GameGlobal::gameTimer) GameGlobal::gameTimer->removeCallBack(timerId);
    // The id is cleared even when the timer is gone, so a second call does nothing.
    timerId = -1;
}

void GameMode::bonusLaunchStep(int& timerId, bool worldAlive) {
    // Dropping the pending callback first keeps at most one launch scheduled per id. Each early
    // return below then ends the loop with the id at -1.
    stopBonusLaunch(timerId);
    if (!worldAlive) return;
    Ball* ball = LevelSceneHooks::get().launchBonusBall();
    if (!ball || !GameGlobal::gameTimer) return;
    // The callback keeps this address and the mode itself, so both must outlive it; call
    // stopBonusLaunch() before either is destroyed.
    int* slot = &timerId;
    timerId = GameGlobal::gameTimer->addCallBack([this, slot] { bonusLaunchStep(*slot, GameGlobal::world != nullptr); },
                                                 100, true, false);
}

std::vector<nlohmann::json> GameMode::bonusLaunchTable(int bubbles) {
    std::vector<nlohmann::json> table;
    int n = bubbles;
    auto& hooks = LevelSceneHooks::get();
    for (Ball* ball : {hooks.launcherBall(), hooks.hopperBall()}) {
        // Only standard balls lend their colour. With 3 bubbles, a standard launcher ball and a
        // special hopper ball, the table holds the launcher's colour and then two random ones.
        if (n > 0 && ball && ball->name() == Ball::TYPE_STANDARD) {
            table.push_back({{"type", "ball"}, {"color", ball->color}});
            --n;
        }
    }
    // A count of zero or less skips both loops and gives an empty table.
    for (; n > 0; --n) {
        std::string colour = GameGlobal::ballFactory ? GameGlobal::ballFactory->getRandomColor() : std::string("blue");
        table.push_back({{"type", "ball"}, {"color", colour}});
    }
    return table;
}

std::shared_ptr<platform::TextField> GameMode::bonusHeadline(std::shared_ptr<platform::TextField>& text,
                                                             const std::string& id) {
    if (!text) {
        text = std::make_shared<platform::TextField>(400, 200, "", "Tiki-Island", 70, 0xFF6C00, true);
        text->setFilters(pellix::TextFilterParser::makeFilters(
            "name:glowFilter,angle:45,blurX:8,blurY:8,strength:100,quality:low,color:0xfcd437,alpha:1,"
            "knockout:false,inner:false,distance:15,hideObject:false"));
    }
    // The text is set on each call, so one field can serve several headlines.
    text->setText(RunSettings::locString(id));
    return text;
}

void GameMode::announceBonus(std::shared_ptr<platform::TextField>& text, const std::string& id,
                             std::function<void()> shown) {
    bonusHeadline(text, id);
    if (GameGlobal::effectManager) GameGlobal::effectManager->showTxt(text, true);
    // While a listener is still held, a further call shows its text but keeps the first callback;
    // the new one is discarded.
    if (sceneListeners_.target() && !headlineToken_)
        headlineToken_ =
            sceneListeners_.listen(GameEvent::TXT_SHOWED, [shown = std::move(shown)](platform::Event&) { shown(); });
}

void GameMode::queueFruitBonus(GameWorldLevel& world, std::vector<nlohmann::json>& table) {
    if (GameScoreManager* scorer = world.scoreManager())
        scorer->setBubblePopScore(LevelServices::get().getInt("gameSetting", "popScoreInBonusMode", 20));
    // The raised count is written back to the world, so counter and table agree: 0 becomes 1 and
    // yields one ball.
    world.setBubbleCounter(std::max(world.bubbleCounter(), 1));
    table = bonusLaunchTable(world.bubbleCounter());
    // The queue is passed by value, so the caller's table stays filled.
    LevelSceneHooks::get().setBallQueue(table);
}

void GameMode::endOnFire() {
    // Fire and smoke are tested separately, so one call can send both events.
    if (GameGlobal::onFireState == 2) sendGameEvent(GameEvent::ON_FIRE_ENDED);
    if (GameGlobal::smokeStarted) sendGameEvent(GameEvent::ON_SMOKING_ENDED);
}

} // namespace pondaro
