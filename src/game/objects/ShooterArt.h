#pragma once
#include <memory>
#include <string>

#include "kit/GameTweenManager.h"

namespace pellix {
class Animation;
}
namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

namespace pondaro {

// A picture of the shooter from one of the level's animation packs; null when the pack or the
// picture is missing, so the shooter still works (and is tested) without its art.
std::shared_ptr<pellix::Animation> shooterArt(const std::string& resourceId, const std::string& name);

// One piece of the shooter, its picture (from "BallAnimation") centred on the piece's origin.
std::shared_ptr<platform::Sprite> centredPiece(const std::string& pieceName, const std::string& art);

// Launch-turn step of the launcher and the monkey: 30 - (a - 90) / 70 x 30, cut toward zero.
int shooterTurnStep(int aimAngle);
// The launcher's turn in radians for an aim angle in whole degrees (0 from 88 to 90).
double shooterRotation(int aimAngle);

// The kick of a launch: the piece dips 15 px and comes back, each way in duration seconds. A
// kick still running snaps to rest first. The owner's death drops the return.
void recoilPiece(const std::shared_ptr<platform::DisplayObject>& piece, double duration,
                 GameTweenManager::TweenPtr& out, GameTweenManager::TweenPtr& back,
                 std::weak_ptr<platform::DisplayObject> owner);
void killRecoil(GameTweenManager::TweenPtr& out, GameTweenManager::TweenPtr& back);

} // namespace pondaro
