#pragma once
#include "game/gamemode/GameMode.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class GameWorldLevel;

// The end mode: opens the outro; it never completes.
class GMEnd : public GameMode {
public:
    explicit GMEnd(GameWorldLevel* gameWorld);
    ~GMEnd() override;

    void begin() override;
    void update() override;
    void cleanup() override;
    // Fountain balls while the scene gives them, 20 ms apart.
    void fountainLauncher();
    // Stops asking for the outro and tells the level it shuts down.
    void onComplete();
    void onOutroClose() {}

protected:
    GameWorldLevel* _gameWorld;

private:
    platform::ListenerToken scoreToken_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
