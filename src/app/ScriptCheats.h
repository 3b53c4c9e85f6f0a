#pragma once
#include <string>

namespace pondaro {

// The cheat codes scripted runs use to reach screens quickly ("lose 2", "cash 0", "coins 500",
// "menu ID"), and the entry of a script's `cheat` event. Codes are registered in every build but
// a release one; they run only while cheat mode is on.
class ScriptCheats {
public:
    static void registerCodes();
    // Runs "CODE [ARGS]": the whole text when a code of that name exists, else the longest
    // leading words that name one, the rest as its arguments. Answers why it did not run ("" when
    // it did).
    static std::string enter(const std::string& text);
    // What a script's `wait` holds for: whether the menu ("menu", its id), the dialog on top
    // ("dialog", its name) or the message box ("message", a word of its title or text, or a
    // button's label) is shown now and at rest.
    static bool shown(const std::string& kind, const std::string& id);
};

} // namespace pondaro
