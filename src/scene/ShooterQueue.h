#pragma once
#include <functional>
#include <memory>

#include "game/components/vector/Vector2.h"
#include "game/objects/BallRef.h"

namespace pondaro {

class Ball;
class GameEvent;
class GameScene;

// The shooter's queue: the launcher and hopper balls, their moves between the two, the shots
// (aimed, bonus and fountain) and the balls put in or taken out of the queue (fire balls, the undo
// ball, the penalty, the continue's refill). The queue's state is the scene's; this is its rules.
class ShooterQueue {
public:
    explicit ShooterQueue(GameScene& scene);
    ShooterQueue(const ShooterQueue&) = delete;
    ShooterQueue& operator=(const ShooterQueue&) = delete;

    void addLauncher();
    void startSequence();
    Ball* getNextBall();
    void addNewBallToHopper(bool doScale = true, bool isFirst = false);
    void addBallToHopper(const std::shared_ptr<Ball>& ball, bool doScale = true);
    void addNewBallToLauncher(const std::shared_ptr<Ball>& ball, bool doScale = true);
    void moveBallFromHopperToLauncher();
    void moveBallFromLauncherToHopper();
    void migrateBallToLauncher(const BallRef& ball);
    void migrateBallToHopper(const BallRef& ball);
    Ball* getBallFromLauncher() const;
    Ball* getBallFromHopper() const;
    Ball* launcherBall() const;
    Ball* hopperBall() const;
    bool launchBall(bool force = false);
    void showLowBubbleCountWarning(int bubblesRemaining);
    void updateSpecialBalls();
    bool swapBalls();
    void dropLauncherRefs();
    void cancelAddBallTimers();
    void _addBall(double delta = 0);
    void addFireBallToHopper(bool doScale = true, int add = 3);
    void _onFire(GameEvent&);
    void addUndoBall();
    Vector2 currentBallPosition() const;
    Ball* bumpFireBall();
    void removeLaunchBalls(int ballsToRemove);
    void removeLaunchBall();
    void backToGame(bool addBall = false);
    bool checkLaucherBallSpecial() const;
    Ball* launchBonusBall();
    Ball* launchFountainBall();

private:
    Ball* makeQueueBall(int index);
    void refreshLauncherGuide();
    // One tween step of a ball growing to its size and of one moving between hopper and launcher.
    void growStep(Ball& ball, double w, double h);
    void moveStep(Ball& ball, double targetY);
    void startAddBallSequence();
    // The ball a shot takes: the launcher's. While the launcher is empty and the next ball still
    // rises to it, none, with that ball in `rising`.
    std::shared_ptr<Ball> ballToShoot(Ball*& rising) const;
    // What every shot of the launcher ball does around sending it off (`send`): its sound, the
    // recoil, one bubble less on the counter and the queue moved up.
    void fire(Ball& ball, int count, const std::function<void(Ball&)>& send);

    GameScene& s_;
};

} // namespace pondaro
