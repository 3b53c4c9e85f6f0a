#pragma once
#include <cstdint>

namespace pondaro {

// The game flag bits, one definition for the run's registry and the level's.
struct GameFlags {
    static constexpr uint32_t GAME_FLAG_SCORE_TEXT = 1;
    static constexpr uint32_t GAME_FLAG_SCORE_TEXT_ALPHA = 2;
    static constexpr uint32_t GAME_FLAG_ROTATIONS = 4;
    static constexpr uint32_t GAME_FLAG_SOUND_ENABLED = 8;
    static constexpr uint32_t GAME_FLAG_EFFECTS_ENABLED = 16;
    static constexpr uint32_t GAME_FLAG_BUMP_ENABLED = 32;
    static constexpr uint32_t GAME_FLAG_QASP_DISABLED = 64;
    static constexpr uint32_t GAME_FLAG_LAYER_REDRAW_ENABLED = 128;
    static constexpr uint32_t GAME_FLAG_LOWER_ON_FIRE = 256;
    static constexpr uint32_t GAME_FLAG_CAP_SOUNDS = 512;
};

} // namespace pondaro
