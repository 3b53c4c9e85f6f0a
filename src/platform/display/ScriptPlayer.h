#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/Script.h"

namespace platform {

class DisplayKit;

// Plays a --script file into a running kit: touches in stage coordinates, keys and activation
// changes, each before the frame it names is drawn.
class ScriptPlayer {
public:
    ScriptPlayer(Script script, DisplayKit& kit);
    // Hooks the player into the kit's frame input.
    void attach();
    // Delivers every event of `frame` (and any earlier one not yet delivered).
    void frame(uint64_t frame);
    bool finished() const { return next_ >= script_.events().size(); }
    // Runs a `cheat` event's code and answers why it did not run ("" when it did). Without one,
    // every cheat is refused as cheat mode being off.
    using CheatHandler = std::function<std::string(const std::string& code)>;
    void setCheatHandler(CheatHandler handler) { cheats_ = std::move(handler); }
    // With it on, each shot also names on the error output every visible text cut at its box.
    void setCheckText(bool on) { checkText_ = on; }

private:
    Script script_;
    CheatHandler cheats_;
    bool checkText_ = false;
    DisplayKit& kit_;
    size_t next_ = 0;
};

} // namespace platform
