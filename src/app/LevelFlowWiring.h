#pragma once

namespace pondaro {

// Puts the level flow into the level scene's slots (guides, tutorial, fire ball, texts, side
// panels), registers the HUD pieces by their UI names, and lets the meta game read the running
// level (RunningLevel) and set its flag word (the performance levels). The composition root calls it once;
// a test that needs it calls it after its reset.
class LevelFlowWiring {
public:
    static void install();
};

} // namespace pondaro
