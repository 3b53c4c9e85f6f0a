#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A shot that blasts the rack where it lands; flies at 1200 px/s.
class FireBall : public Ball {
public:
    FireBall();
    ~FireBall() override;
};

} // namespace pondaro
