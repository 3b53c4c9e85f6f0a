#pragma once
#include "game/objects/RotatorBall.h"

namespace pondaro {

// Turns counter-clockwise; its picture is mirrored.
class RotatorBall_one_l : public RotatorBall {
public:
    RotatorBall_one_l();
    ~RotatorBall_one_l() override;
};

} // namespace pondaro
