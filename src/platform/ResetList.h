#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The layers of the code base, lowest first.
enum class Layer { platform, pellix, dorvak, qdk, pondaro };

// One list of test resets per layer. Every registry and singleton adds its resetForTests here
// from its own .cpp, so a fixture calls one function and a new singleton cannot be forgotten:
//     namespace { const bool registered = platform::ResetList::add(platform::Layer::pellix, "Debug",
//                                                                    [] { Debug::resetForTests(); }); }
// Production never runs these; it wires its services in the composition root.
class ResetList {
public:
    using Reset = std::function<void()>;
    // Resets that must see the others done first (the main loop) take a higher rank.
    static constexpr int LAST = 100;

    // Answers true so that it can initialise a namespace-scope constant.
    static bool add(Layer layer, std::string name, Reset reset, int rank = 0);

    // Runs the resets of the layer and of every layer it builds on, the upper layers first;
    // within a layer by rank, then by name, so the order does not hang on link order.
    static void resetForTests(Layer layer);

    // Names of the layer's own resets, in the order they run.
    static std::vector<std::string> names(Layer layer);
    // The layers a reset of this one covers, in the order they run.
    static std::vector<Layer> covered(Layer layer);
};

} // namespace platform
