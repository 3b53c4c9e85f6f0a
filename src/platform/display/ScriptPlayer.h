#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/Script.h"

namespace platform {

class DisplayKit;

// Plays a --script file into a running kit: touches in stage coordinates, keys and activation
// changes, each before the frame it names is drawn. A `wait` holds the script's frames still
// until what it names is shown: later events come that many frames later, and a run of N
// frames runs that many more (MainLoop::lengthenRun).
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
    // Whether what a `wait` event names is shown now and done moving in: a menu ("menu", its
    // id), the dialog on top ("dialog", its name) or the message box ("message", a word of its
    // title or text, or a button's label). Without one, every wait runs out.
    using WaitCheck = std::function<bool(const std::string& kind, const std::string& id)>;
    void setWaitCheck(WaitCheck check) { waits_ = std::move(check); }
    // Why the script stopped the run ("FILE:LINE: ..."), empty while it plays or when it ended.
    const std::string& error() const { return error_; }
    // The frames the script stood still in its waits.
    uint64_t framesWaited() const { return waited_; }

private:
    Script script_;
    CheatHandler cheats_;
    WaitCheck waits_;
    std::string error_;
    uint64_t waited_ = 0;     // every wait so far
    uint64_t waitedHere_ = 0; // the wait under way
    bool checkText_ = false;
    DisplayKit& kit_;
    size_t next_ = 0;
};

} // namespace platform
