#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gamemode/SceneListeners.h"
#include "game/tasks/Task.h"
#include "game/tasks/TickableList.h"

namespace platform {
class TextField;
}

namespace pondaro {

class GameWorldLevel;

// A phase of a level; the world queues the modes in its task queue.
class GameMode : public Task {
public:
    static constexpr int GM_UNDEFINED = -1;
    static constexpr int GM_PRELOAD = 1;
    static constexpr int GM_PLAY = 2;
    static constexpr int GM_BONUS = 3;
    static constexpr int GM_END = 4;
    static constexpr int GM_MAP = 5;
    static constexpr int GM_TRAVERSEMAP = 6;
    static constexpr int GM_LEVELEDIT = 7;
    static constexpr int GM_MAPEDIT = 8;
    static constexpr int GM_ANIMATEUNLOCKREGION = 9;
    static constexpr int GM_BUBBLE_SPREE = 10;
    static constexpr int GM_CINEMATIC = 11;
    static constexpr int GM_BOUNCING_ARROW_MAP_FTUE_TASK = 12;
    static constexpr int GM_COIN_BONUS = 13;
    static constexpr int GM_DOOBER_SHOWER_CHECK = 14;
    static constexpr int GM_VIDEOPLAYER = 15;

    explicit GameMode(int gameModeId = GM_UNDEFINED) : _gameModeId(gameModeId) {}
    ~GameMode() override = default;

    int gameModeId() const { return _gameModeId; }

    // Sets GameGlobal::currentGameMode unless the id is GM_UNDEFINED.
    void begin() override;
    // Steps the sub-tasks.
    void update() override;
    // Cleans up every sub-task and drops the list.
    void cleanup() override;

protected:
    // One step of the bonus launch loop: a bonus ball now, then every 100 ms on the level timer
    // while the scene has one to give.
    void bonusLaunchStep(int& timerId, bool worldAlive);
    void stopBonusLaunch(int& timerId);
    // The bubbles left as plain balls: the launcher's and the hopper's colours first.
    static std::vector<nlohmann::json> bonusLaunchTable(int bubbles);
    // The headline of the bonus rounds, made on first use.
    static std::shared_ptr<platform::TextField> bonusHeadline(std::shared_ptr<platform::TextField>& text,
                                                              const std::string& id);
    // The bonus headline of that text id on show (the fruit bonus, the bonus round, the coin
    // bonus); `shown` runs once the scene has shown it. Nothing is heard without a scene.
    void announceBonus(std::shared_ptr<platform::TextField>& text, const std::string& id, std::function<void()> shown);
    // The headline has shown: its listener goes.
    void headlineShown() { sceneListeners_.remove(headlineToken_); }
    // The bubbles left fired as fruit: the bonus pop score, at least one bubble, and the
    // launch table as the scene's ball queue.
    static void queueFruitBonus(GameWorldLevel& world, std::vector<nlohmann::json>& table);
    // "On Fire" and its smoke end with the play.
    static void endOnFire();
    // Every listener of the mode on the scene let go.
    void stopListening() {
        sceneListeners_.removeAll();
        headlineToken_ = {};
    }

    int _gameModeId;
    std::unique_ptr<TickableList> _tickableList;
    SceneListeners sceneListeners_;
    platform::ListenerToken headlineToken_;
};

} // namespace pondaro
