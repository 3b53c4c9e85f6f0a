#pragma once
#include "platform/PoolHandle.h"

namespace pondaro {

class Ball;

// A reference to one use of a pooled ball: blank once the ball goes back to its pool, so a
// holder never acts on the ball's next use.
using BallRef = platform::PoolHandle<Ball>;

} // namespace pondaro
