/*
 * Differs from its base class only in the direction its constructor sets.
 */
#pragma once
#include "game/objects/RotatorBall.h"

namespace pondaro {

// Turns clockwise.
class RotatorBall_one_r : public RotatorBall {
public:
    RotatorBall_one_r();
    ~RotatorBall_one_r() override;
};

} // namespace pondaro
