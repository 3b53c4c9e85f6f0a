#pragma once
#include "game/objects/GameObject.h"

namespace pondaro {

// The shooter; its frame follows the aim.
class Monkey : public GameObject {
public:
    Monkey();
    ~Monkey() override;

    void setAimingLineAngle(double aimingLineAngle);
    void update(double delta);
    void rendering();
    int frame() const { return _frame; }

protected:
    int _aimingLineAngle = 90;
    int _frame = 30;
};

} // namespace pondaro
