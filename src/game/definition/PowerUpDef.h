/*
 * Names the power-up ids as shared string constants, so code can compare against one spelling;
 * being inline, each is a single object for the whole program.
 */
#pragma once
#include <string>

namespace pondaro {

// The power-up ids.
class PowerUpDef {
public:
    static inline const std::string POWER_UP_TYPE_SCROLL_PEAK = "powerup_scroll_peak";
    static inline const std::string POWER_UP_TYPE_EXTRA_FIRE_SHOTS = "powerup_extra_fire_shots";
    static inline const std::string POWER_UP_TYPE_EXTRA_BALLS = "powerup_extra_balls";
    static inline const std::string POWER_UP_TYPE_UNDO_SHOT = "powerup_undo_shot";
    static inline const std::string POWER_UP_TYPE_POACHER_DROP = "powerup_poacher_drop";
    static inline const std::string POWER_UP_TYPE_SPAWNER_DROP = "powerup_spawner_drop";
    static inline const std::string POWER_UP_TYPE_VINES_DROP = "powerup_vines_drop";
    // This id and the next are all lower case, while LevelDef::INTRO_POWERUPS writes
    // PowerUp_Add_Friends and PowerUp_Starting_Bird. An exact comparison treats the two spellings
    // as different ids.
    static inline const std::string POWER_UP_TYPE_ADD_FRIENDS = "powerup_add_friends";
    static inline const std::string POWER_UP_TYPE_STARTING_BIRD = "powerup_starting_bird";
    static inline const std::string POWER_UP_TYPE_BEES_BLOCK = "powerup_bees_block";
    static inline const std::string POWER_UP_TYPE_PRECISION_GUIDE = "powerup_precision_guide";
    // Also found in level files.
    static inline const std::string POWER_UP_TYPE_EXTENDED_GUIDE = "powerup_extended_guide";
    static inline const std::string POWER_UP_TYPE_SNAKES = "powerup_snakes";
};

} // namespace pondaro
