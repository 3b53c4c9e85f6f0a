#pragma once

namespace pondaro {

// The level's time step: the scene sets it every frame (as GameGlobal::deltaTime), and the tweens
// below the board advance by it.
struct LevelStep {
    static inline double deltaTime = 16.666666666666668;
};

} // namespace pondaro
