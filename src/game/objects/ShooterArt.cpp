/*
 * Fetches shooter pictures from the level's animation packs, wraps them in untouchable sprites and
 * maps an aim angle to a turn step.
 */
#include "game/objects/ShooterArt.h"

#include "game/world/LevelServices.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/display/Sprite.h"

namespace pondaro {

std::shared_ptr<pellix::Animation> shooterArt(const std::string& resourceId, const std::string& name) {
    auto resource = LevelServices::get().animationResource(resourceId);
    if (!resource || !resource->hasAnimation(name)) return nullptr;
    auto art = resource->getInstance(name);
    if (art) art->setTouchable(false);
    return art;
}

// 90 gives 30, 125 gives 15 and 160 gives 0; larger angles can go negative.
int shooterTurnStep(int aimAngle) { return static_cast<int>(30.0 - (aimAngle - 90) / 70.0 * 30.0); }

std::shared_ptr<platform::Sprite> centredPiece(const std::string& pieceName, const std::string& art) {
    auto piece = std::make_shared<platform::Sprite>();
    piece->setName(pieceName);
    piece->setTouchable(false);
    // Without its picture the piece is still returned, as an empty sprite.
    if (auto a = shooterArt("BallAnimation", art)) {
        a->setX(-a->width() / 2);
        a->setY(-a->height() / 2);
        piece->addChild(a);
    }
    return piece;
}

} // namespace pondaro
