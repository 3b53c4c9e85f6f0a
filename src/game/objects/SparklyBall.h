#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// The placeholder of an opened top-row cell (a hole).
class SparklyBall : public Ball {
public:
    SparklyBall();
    ~SparklyBall() override;
};

} // namespace pondaro
