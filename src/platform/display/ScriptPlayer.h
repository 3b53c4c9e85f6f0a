#pragma once
#include <cstddef>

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

private:
    Script script_;
    DisplayKit& kit_;
    size_t next_ = 0;
};

} // namespace platform
