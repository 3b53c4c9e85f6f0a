#pragma once

namespace pondaro {

class GameScene;

// What shows around the shooter: the basket overlays in front of and behind the balls, the
// side frames and the ball indicator with the bubble counter, the honey the bees took from the
// basket, and the monkey (on or off screen, shocked, hidden with the launcher at the level's end).
class ShooterVisuals {
public:
    explicit ShooterVisuals(GameScene& scene);
    ShooterVisuals(const ShooterVisuals&) = delete;
    ShooterVisuals& operator=(const ShooterVisuals&) = delete;

    void addBasketOverlay();
    void releaseBasketHoneyOverlay();
    void updateBasketHoneyOverlay();
    void addMonkey();
    void initMonkeyShocked();
    void finishMonkeyShocked();
    bool monkeyShockedEnabled() const;
    void moveMonkeyOnScreen(bool moveOnScreen);
    void hideMonkeyLauncher();

private:
    GameScene& s_;
};

} // namespace pondaro
