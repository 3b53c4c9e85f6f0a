#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/gamemode/GameMode.h"
#include "platform/EventDispatcher.h"

namespace platform {
class TextField;
}

namespace pondaro {

class GameWorldLevel;

// The rounds after play (the fruit bonus, the three-star coin bonus): a headline, and once the
// scene has shown it, bonus balls launched on the level timer while the falling balls are
// counted; each round decides itself when its last ball has landed.
class BonusRoundMode : public GameMode {
public:
    ~BonusRoundMode() override;

    void cleanup() override;
    void onBallStartDrop(platform::Event& event);
    virtual void onBallEndDrop(platform::Event& event) = 0;

protected:
    explicit BonusRoundMode(int gameModeId);

    // Shows the headline of that text id; startRound runs once the scene has shown it.
    void announce(const std::string& textId);
    virtual void startRound() = 0;
    // The headline has shown: its listener goes. False when the level's world is gone.
    bool headlineDone();
    // The launch loop starts and the falling balls are counted from none.
    void launchAndCountDrops();
    // The rank of the level's score now (0 without a level).
    static unsigned rankOf(GameWorldLevel* world);
    // Whether a ball other than the one whose drop just ended is still falling.
    static bool anyDropping(platform::Event& event);

    GameWorldLevel* _gameWorld;
    int _numDroppingBalls = 0;
    int _bonusTimer = -1;
    std::shared_ptr<platform::TextField> _bonusTxt;
};

} // namespace pondaro
