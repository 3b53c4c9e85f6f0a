#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A trap that loses the level when a shot hits it while open.
class PoacherBall : public Ball {
public:
    PoacherBall();
    ~PoacherBall() override;

    void cleanUp() override;
    void initialize() override;
    void remove() override;
    void disableBall() override;
    void onCollide(Ball* ballHittingMe) override;

protected:
    bool _isEnabled = true;
    int _ballsLeftToEnable = 0;
    BallRef _collideBall;
    std::shared_ptr<platform::DisplayObject> _skull;
    static inline bool _fireEnabledEvents = false;
};

} // namespace pondaro
