#pragma once
#include <cstdint>
#include <memory>

namespace pondaro {

class Ball;

// A reference to a pooled ball that goes blank when the ball goes back to its pool, so a
// holder can never act on the ball's next use.
class BallRef {
public:
    BallRef() = default;
    BallRef(Ball* ball); // NOLINT: a plain pointer converts
    BallRef(const std::shared_ptr<Ball>& ball) : BallRef(ball.get()) {} // NOLINT

    // The ball while it is the same use of the object, else nullptr.
    Ball* get() const;
    Ball* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const BallRef& o) const { return get() == o.get(); }
    bool operator==(const Ball* b) const { return get() == b; }
    void reset() { *this = BallRef(); }

private:
    std::weak_ptr<Ball> ball_;
    Ball* raw_ = nullptr;
    uint64_t generation_ = 0;
};

} // namespace pondaro
