#pragma once
#include <cstdint>
#include <string>

namespace pondaro {

// The developer's way into a level: once start-up has reached the menu scene, selects level n
// and its region as the map does and opens its intro (or, without one, enters "gamePlay").
class LevelEntry {
public:
    // Watches the frames until the game can enter the level; once only.
    static void arm(int levelNumber);
    // Runs the entry now if the game is ready; true once it has been made (or has failed).
    static bool tryEnter();
    // Why the level could not be entered ("" while none failed).
    static const std::string& error() { return s_error; }
    static bool entered() { return s_entered; }
    static void resetForTests();

private:
    static inline int s_level = 0;
    static inline bool s_entered = false;
    static inline std::string s_error;
    static inline uint64_t s_listener = 0;
};

} // namespace pondaro
