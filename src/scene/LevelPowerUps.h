#pragma once
#include <string>

namespace pondaro {

class GameEvent;
class GameScene;

// The power-ups used in a level (the fire shot, the precision guide, the scroll peak) and the
// friends' bubbles put on the launcher: a friend's record must allow the colour or kind asked.
class LevelPowerUps {
public:
    explicit LevelPowerUps(GameScene& scene);
    LevelPowerUps(const LevelPowerUps&) = delete;
    LevelPowerUps& operator=(const LevelPowerUps&) = delete;

    void fireShotPowerUp(GameEvent&);
    void precisionPowerUp(GameEvent&);
    void scrollPeakPowerUp();
    void scrollPeakWait();
    void scrollPeakEnd();
    void scrollPeakComplete();
    void scrollPeakUpdate();
    void useFriendBubble(const std::string& color, const std::string& qid);

private:
    GameScene& s_;
};

} // namespace pondaro
