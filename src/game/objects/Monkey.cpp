/*
 * Shows the shooter at the animation frame that matches the aim. A new angle has to pass through
 * update(), which picks the frame, before rendering() can show it.
 */
#include "game/objects/Monkey.h"

#include <algorithm>

#include "game/objects/ShooterArt.h"
#include "pellix/display/Animation.h"

namespace pondaro {

Monkey::Monkey() : GameObject("Monkey") {
    _anim = shooterArt("BallAnimation", "Monkey");
    if (_anim) {
        _anim->setScaleX(1.15f);
        _anim->setScaleY(1.15f);
        _anim->setX(-_anim->width() / 2);
        _anim->setY(-22);
        _anim->gotoAndStop(_frame);
        addChild(_anim);
    }
    setPosition(MONKEY_X, MONKEY_Y, 0);
}

Monkey::~Monkey() = default;

void Monkey::setAimingLineAngle(double aimingLineAngle) { _aimingLineAngle = static_cast<int>(aimingLineAngle); }

// Steps outside 1 to 59 are held at the ends, so the frame stays within 0 to 58: step 30 gives 29
// and step 75 gives 58.
void Monkey::update(double) { _frame = std::clamp(shooterTurnStep(_aimingLineAngle), 1, 59) - 1; }

void Monkey::rendering() {
    if (_anim) _anim->gotoAndStop(_frame);
}

} // namespace pondaro
