/*
 * Declares the rack ball that shares ownership of a Cloud from postRackAddInit() until cleanUp().
 */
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

    static constexpr double CLOUD_OFFSCREEN_OFFSET = 102;
    static constexpr double CLOUD_OFFSET_Y = 36;
    // Null until postRackAddInit() has obtained a cloud and again after cleanUp(); the caller gets
    // no ownership.
    Cloud* cloud() const { return _cloud.get(); }
    bool isEnabled() const { return _isEnabled; }

protected:
    BallRack* _rack = nullptr;
    bool _isEnabled = true;
    std::shared_ptr<Cloud> _cloud;
};

} // namespace pondaro
