/*
 * Sets up a Ball through constructor arguments alone and adds no behaviour here.
 */
#include "game/objects/PaintBall.h"

namespace pondaro {

PaintBall::PaintBall() : Ball("", "ball_paint", false) {}
PaintBall::~PaintBall() = default;

} // namespace pondaro
