#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

// A vine segment over a bubble it replaced.
class VineBall : public Ball {
public:
    VineBall();
    ~VineBall() override;

    std::string chooseReaction(const std::string& ballType) override;

    void reactSpecial(Ball* collidingBall);

    std::string _infestedType;
    std::string _infestedColor;
};

} // namespace pondaro
