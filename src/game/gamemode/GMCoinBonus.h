#pragma once
#include <memory>
#include <vector>

#include "game/gamemode/GameMode.h"
#include "platform/EventDispatcher.h"

namespace platform {
class TextField;
}

namespace pondaro {

class GameWorldLevel;

// The three-star coin bonus.
class GMCoinBonus : public GameMode {
public:
    GMCoinBonus();
    ~GMCoinBonus() override;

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
};

} // namespace pondaro
