#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "game/objects/Ball.h"

namespace pondaro {

class VineHead;

// The root of a vine that grows over the rack at the end of turns.
class VineRootBall : public Ball {
public:
    VineRootBall();
    ~VineRootBall() override;

    void dispose() override;
    void initialize() override;
    void remove() override;
    void update(double delta) override;
    std::string chooseReaction(const std::string& ballType) override;

    void wither();
    void witherVinesWithBrokenLinks();
    nlohmann::json buildUndoState() const;
    const nlohmann::json& undoState() const { return _undoState; }
    void setUndoState(nlohmann::json state) { _undoState = std::move(state); }
    void restoreState();

    static constexpr int DIR_UP = 0;
    static constexpr int DIR_HORIZONTAL = 2;
    static constexpr int DIR_DOWN = 4;
    static constexpr int GROW_RIGHT_RACK_X = 5;
    static constexpr int GROW_LEFT_RACK_X = 11;
    static constexpr int UP_HORIZ_DOWN = 1056;
    static constexpr int UP_DOWN_HORIZ = 576;
    static constexpr int HORIZ_UP_DOWN = 1026;
    static constexpr int HORIZ_DOWN_UP = 66;
    static constexpr int DOWN_UP_HORIZ = 516;
    static constexpr int DOWN_HORIZ_UP = 36;
    static constexpr double VINE_DIAGONAL_RIGHT_ANGLE = 1.0471975511965976;
    static constexpr double VINE_DIAGONAL_LEFT_ANGLE = 2.0943951023931953;
    static constexpr double VINE_180_ANGLE = 3.141592653589793;
    static constexpr double WITHER_SPEED = 0.06666666666666667;
    static constexpr double HEAD_ANIM_SPEED = 0.05;
    static constexpr int HEAD_ANIM_START_FRAME = 0;
    static constexpr int HEAD_ANIM_HOLD_FRAME = 2;
    static constexpr int HEAD_ANIM_END_FRAME = 4;

protected:
    bool _bGrowRight = true;
    int _lastDirection = -1;
    std::vector<BallRef> _children;
    std::shared_ptr<VineHead> _vineHeadOverlay;
    BallRef _vineHead;
    BallRef _vineHeadNext;
    int _headFrameCurrent = -1;
    int _headFrameTarget = 2;
    int _lastLaunchCount = -1;
    nlohmann::json _undoState;
    bool _expandThisTurn = false;
};

} // namespace pondaro
