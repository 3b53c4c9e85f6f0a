#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A shot that recolours the group it lands on.
class PaintBall : public Ball {
public:
    PaintBall();
    ~PaintBall() override;
};

} // namespace pondaro
