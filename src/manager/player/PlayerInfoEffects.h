#pragma once
#include "objects/PlayerInfoHooks.h"

namespace pondaro {

// The meta game's side of a profile change, given to every profile the builder makes: the energy
// manager's refill timer, and the anonymous wallet copy in the settings. Each reads the registry
// at the time of the change, so a manager made or dropped later is seen.
class PlayerInfoEffects : public PlayerInfoHooks {
public:
    void initialized() override;
    void energyChanged() override;
    void cashSet(int32_t v) override;
    void coinsSet(int32_t v) override;
};

} // namespace pondaro
