#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/Ball.h"

namespace pondaro {

class BallRack;
class Cloud;

// The anchor of a storm cloud in the rack data.
class CloudBall : public Ball {
public:
    CloudBall();
    ~CloudBall() override;

    void remove() override;
    void cleanUp() override;
    void postRackAddInit() override;
    void disableBall() override;

protected:
    BallRack* _rack = nullptr;
    bool _isEnabled = true;
    std::shared_ptr<Cloud> _cloud;
};

} // namespace pondaro
