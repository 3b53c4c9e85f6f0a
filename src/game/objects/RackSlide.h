#pragma once
#include "platform/LivenessToken.h"

namespace pondaro {

class BallRack;

// The rack's vertical place on the field: its slide position (the display group's y), the
// slide to where the lowest row should show, the peek at the top and back, the rows that
// count as active and visible, and whether the launcher may fire meanwhile.
class RackSlide {
public:
    static constexpr int MAX_VISIBLE_ROWS = 8;

    explicit RackSlide(BallRack& rack);
    ~RackSlide();
    RackSlide(const RackSlide&) = delete;
    RackSlide& operator=(const RackSlide&) = delete;

    double boardSlide(bool slideIn, double waitDuration);
    double getDesiredSlidePosition() const;
    double slidePosition() const;
    void setSlidePosition(double value);
    double slideDesiredY() const { return _slideDesiredY; }
    bool boardSliding() const { return _boardSliding; }
    // The next slide is the monkey's slide-in: its end is announced.
    void setMonkeySlide() { _monkeySlide = true; }
    bool canFire(bool cloudShocking) const { return !_boardSliding && !cloudShocking && !_hopperSubInProgress; }
    double yCollisionLine() const;
    bool isTop() const { return _activeRows <= visibleRows(); }
    void setHopperSubInProgress(bool value) { _hopperSubInProgress = value; }
    bool boardPeak();

    void calculateActiveRows();
    int activeRows() const { return _activeRows; }
    int visibleRows() const;

private:
    void boardSlideComplete();
    void peekStep(double target, bool back, double origin);

    BallRack& rack_;
    bool _boardSliding = false;
    double _slideDesiredY = 0;
    bool _monkeySlide = false;
    int _activeRows = 0;
    bool _hopperSubInProgress = false;
    platform::LivenessToken alive_;
};

} // namespace pondaro
