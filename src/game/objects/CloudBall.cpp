/*
 * Ties a storm cloud to a rack ball: postRackAddInit() makes the cloud or reuses the one it has,
 * then positions it, and cleanUp() shuts it down with the ball.
 */
#include "game/objects/CloudBall.h"

#include "game/objects/BallRack.h"
#include "game/objects/Cloud.h"
#include "game/objects/SpecialSupport.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "pellix/display/Animation.h"

namespace pondaro {

CloudBall::CloudBall() : Ball("") { anim = special::animation("BallAnimation2", "cloud_ball"); }

CloudBall::~CloudBall() = default;

void CloudBall::remove() { Ball::remove(); }

void CloudBall::cleanUp() {
    Ball::cleanUp();
    _rack = nullptr;
    // The cloud goes with its anchor's last use: nothing of it listens after its level.
    if (_cloud) _cloud->cleanUp();
    // The scene was handed the same cloud, so dropping this pointer alone might not end it; hence
    // cleanUp() comes first.
    _cloud.reset();
}

void CloudBall::postRackAddInit() {
    GameWorldLevel* world = GameGlobal::world;
    if (!world) return;
    if (!_cloud) {
        _cloud = world->createCloud();
        if (GameGlobal::gameScene) GameGlobal::gameScene->addCloud(_cloud);
    }
    _rack = GameGlobal::ballRack;
    double slide = _rack ? _rack->slidePosition() : 0;
    // The slide turns the ball's rack y into scene y: a ball at 200, 100 with a slide of 50 puts
    // the cloud at 98, 114.
    _cloud->setCloudX(x() - CLOUD_OFFSCREEN_OFFSET);
    _cloud->setY(static_cast<float>(y() + slide - CLOUD_OFFSET_Y));
    _cloud->setDirection(nx < 320 ? Cloud::FLOAT_RIGHT : Cloud::FLOAT_LEFT);
    _cloud->setCloudBallInfo(_rackX, _rackY);
}

void CloudBall::disableBall() { _isEnabled = false; }

} // namespace pondaro
