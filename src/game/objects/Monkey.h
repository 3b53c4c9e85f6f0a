/*
 * Declares a game object that holds the aim angle, the frame worked out from it and the animation
 * that shows it.
 */
#pragma once
#include <memory>

#include "game/objects/GameObject.h"

namespace pellix {
class Animation;
}

namespace pondaro {

// The shooter; its frame follows the aim.
class Monkey : public GameObject {
public:
    static inline double MONKEY_X = 320;
    static inline double MONKEY_Y = 717;

    Monkey();
    ~Monkey() override;

    void setAimingLineAngle(double aimingLineAngle);
    void update(double delta);
    void rendering();
    int frame() const { return _frame; }

protected:
    int _aimingLineAngle = 90;
    // Shown from construction until the first update() and rendering() replace it.
    int _frame = 30;
    std::shared_ptr<pellix::Animation> _anim;
};

} // namespace pondaro
