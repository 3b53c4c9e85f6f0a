/*
 * Declares a ball that stands at the root of a chain of further balls and carries the chain's
 * whole state: growth side, last direction, current and next head, overlay and head frame
 * counters. Turn and rack events enter through two public handlers, while the protected steps
 * share that state. A JSON undo state can be built, stored and read back separately from the live
 * fields.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"
#include <nlohmann/json.hpp>

namespace pondaro {

class GameEvent;
struct GameTween;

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
    // The reference shows the member itself, so a later setUndoState changes what the caller sees;
    // copy it to keep an older state.
    const nlohmann::json& undoState() const { return _undoState; }
    void setUndoState(nlohmann::json state) { _undoState = std::move(state); }
    void restoreState();

    bool growsRight() const { return _bGrowRight; }
    void setGrowsRight(bool right) { _bGrowRight = right; }
    int lastDirection() const { return _lastDirection; }
    // A plain pointer for looking only: the hold on the ball stays with _vineHead.
    Ball* vineHead() const { return _vineHead.get(); }
    std::vector<Ball*> segments() const;
    VineHead* headOverlay() const { return _vineHeadOverlay.get(); }
    int headFrame() const { return _headFrameCurrent; }
    // The three directions of an order constant, first to try first.
    static std::vector<int> directionOrder(int order);
    // A neighbour of the source the vine may take next (in the growth side's links), or null.
    Ball* chooseNewHead(Ball* source);
    void onTurnComplete(GameEvent& event);
    void onRackInitialized();

    // The three directions are 0, 2 and 4, so each fits into one hexadecimal digit of the order
    // constants below.
    static constexpr int DIR_UP = 0;
    static constexpr int DIR_HORIZONTAL = 2;
    static constexpr int DIR_DOWN = 4;
    static constexpr int GROW_RIGHT_RACK_X = 5;
    static constexpr int GROW_LEFT_RACK_X = 11;
    // An order packs its three directions into hexadecimal digits, the lowest digit first. 1056 is
    // 0x420, read from the right as 0, 2, 4: up, horizontal, down. 66 is 0x042, read as 2, 4, 0:
    // horizontal, down, up. A changed DIR value needs all six constants repacked.
    static constexpr int UP_HORIZ_DOWN = 1056;
    static constexpr int UP_DOWN_HORIZ = 576;
    static constexpr int HORIZ_UP_DOWN = 1026;
    static constexpr int HORIZ_DOWN_UP = 66;
    static constexpr int DOWN_UP_HORIZ = 516;
    static constexpr int DOWN_HORIZ_UP = 36;
    // Radians: a third of pi (60 degrees), two thirds of pi (120 degrees), and pi.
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
    // -1 matches none of the DIR values, so it can stand for no direction yet.
    int _lastDirection = -1;
    std::vector<BallRef> _children;
    std::shared_ptr<VineHead> _vineHeadOverlay;
    BallRef _vineHead;
    BallRef _vineHeadNext;
    // Starts below HEAD_ANIM_START_FRAME, while the target starts at the value of
    // HEAD_ANIM_HOLD_FRAME, so the two differ from the outset.
    int _headFrameCurrent = -1;
    int _headFrameTarget = 2;
    int _lastLaunchCount = -1;
    nlohmann::json _undoState;
    bool _expandThisTurn = false;

    bool setStartingHead();
    void grow();
    void growInStep();
    void growOutStep();
    void finishGrowOut();
    void placeOverlay(Ball* source, Ball* target);
    void listen();
    void unlisten();
    void later(double seconds, std::function<void()> fn);
    void forgetHead();
    Ball* vineBallAt(int x, int y, const std::string& type, const std::string& color, double rotation);

    std::vector<platform::ListenerToken> tokens_;
    platform::ListenerToken initToken_;
    // Not owned: a plain pointer that does not keep the dispatcher alive.
    platform::EventDispatcher* listenTarget_ = nullptr;
    std::vector<std::shared_ptr<GameTween>> steps_;
};

} // namespace pondaro
