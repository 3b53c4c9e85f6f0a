#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/gamemode/GameMode.h"
#include "platform/EventDispatcher.h"

namespace platform {
class TextField;
}

namespace pondaro {

class GameWorldLevel;

// The bonus round: the shots left fly as fruit.
class GMBonus : public GameMode {
public:
    GMBonus();
    ~GMBonus() override;

    void begin() override;
    void update() override;
    void cleanup() override;
    void onBallStartDrop(platform::Event& event);
    void onBallEndDrop(platform::Event& event);

protected:
    GameWorldLevel* _gameWorld;
    int _numDroppingBalls = 0;
    int _bonusTimer = -1;
    std::shared_ptr<platform::TextField> _bonusTxt;
    platform::EventDispatcher* listenTarget_ = nullptr;
    platform::ListenerToken txtShowedToken_;
    std::vector<platform::ListenerToken> dropTokens_;
    void startRound();
    void removeListeners();
    std::vector<nlohmann::json> _launcherQueueTable;
};

} // namespace pondaro
