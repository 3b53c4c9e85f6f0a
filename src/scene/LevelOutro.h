#pragma once

namespace pondaro {

class GameScene;

// The level's end: the win's "great job" and outro (or the friends' bonus), the loss dialog with
// its reason, the level-end report, the scroll peak the level took, and the level the outro's
// "Next" goes to.
class LevelOutro {
public:
    explicit LevelOutro(GameScene& scene);
    LevelOutro(const LevelOutro&) = delete;
    LevelOutro& operator=(const LevelOutro&) = delete;

    void showOutro(int points, bool winMode = true, int lostReason = 1);
    void showOutroMenu(unsigned stars);
    void checkIfHasUseScrollPeak();
    void setNextLevel();

private:
    GameScene& s_;
};

} // namespace pondaro
