#pragma once
#include <cstdint>
#include <string>

namespace pondaro {

// The developer's way into a level: once start-up has reached the menu scene, selects level n
// and its region as the map does and opens its intro (or, without one, enters "gamePlay").
class LevelEntry {
public:
    // Watches the frames until the game can enter the level; once only.
    // With viaIntro (the command line's way) the level's intro opens first, as from the map,
    // and its Play starts the level; without, the level opens at once.
    static void arm(int levelNumber, bool viaIntro = false);
    // Runs the entry now if the game is ready; true once it has been made (or has failed).
    static bool tryEnter();
    // Why the level could not be entered ("" while none failed).
    static const std::string& error() { return s_error; }
    static bool entered() { return s_entered; }
    static bool viaIntro() { return s_viaIntro; }
    static void resetForTests();

private:
    static inline int s_level = 0;
    static inline bool s_entered = false;
    static inline bool s_viaIntro = false;
    static inline std::string s_error;
    static inline uint64_t s_listener = 0;
};

} // namespace pondaro
