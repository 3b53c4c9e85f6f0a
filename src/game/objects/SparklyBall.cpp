/*
 * Passes fixed arguments to the Ball constructor and adds no behaviour.
 */
#include "game/objects/SparklyBall.h"

namespace pondaro {

SparklyBall::SparklyBall() : Ball("", "sparkly", true) {}
SparklyBall::~SparklyBall() = default;

} // namespace pondaro
