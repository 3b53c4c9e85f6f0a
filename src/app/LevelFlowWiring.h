#pragma once

namespace pondaro {

// Puts the level flow into the level scene's slots (guides, tutorial, fire ball, texts, side
// panels) and registers the HUD pieces by their UI names. The composition root calls it once;
// a test that needs it calls it after its reset.
class LevelFlowWiring {
public:
    static void install();
};

} // namespace pondaro
