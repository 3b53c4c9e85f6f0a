#pragma once
#include "game/gamemode/GameMode.h"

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

protected:
    GameWorldLevel* _gameWorld;
};

} // namespace pondaro
