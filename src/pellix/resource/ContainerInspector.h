#pragma once
#include <string>

namespace pellix {

// A readable account of a packed container: its entries, its atlas pages with their
// sub-textures, and the animations (frame rates, frame durations in seconds) or the clips
// (layers, keyframes, labels, placed elements) of its main XML.
class ContainerInspector {
public:
    // The kind comes from the name (".ani" animations, ".vsa" timelines), else from the main XML.
    static bool describe(const std::string& name, const std::string& bytes, std::string& out, std::string* error);
};

} // namespace pellix
