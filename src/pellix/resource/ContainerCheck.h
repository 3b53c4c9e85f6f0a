#pragma once
#include <functional>
#include <string>

#include <pugixml.hpp>

#include "platform/Xml.h"

namespace pellix {

// Checks of a container's main XML that the players rely on. The resources run them at load
// and the packer before it writes, so a file the players cannot use is refused up front.
class ContainerCheck {
public:
    // Far beyond any real animation; the game draws 60 frames a second.
    static constexpr int MAX_FRAME_RATE = 1000;

    // Every animation has a frame rate above 0 and at most MAX_FRAME_RATE, and frame numbers
    // that ascend from above 0.
    static bool checkAnimations(pugi::xml_node root, const std::string& fileName, std::string* error);

    struct TimelineRules {
        // Also refuse what the player would only skip: a prototype the file lacks, an element
        // type it cannot build, a bitmap whose picture is not in the file, a keyframe below 1.
        bool strict = false;
        std::function<bool(const std::string& textureName)> hasTexture;
    };
    // Clips inside clips, the outermost counting 1: the same bound as for XML nesting.
    static constexpr size_t MAX_CHAIN = platform::XmlDocument::MAX_DEPTH;

    // Clips that one instance of a clip builds, itself included. Each layer builds a nested
    // clip once per instance name, so a small file could otherwise ask for billions of them.
    static constexpr size_t MAX_CLIPS_PER_INSTANCE = 10000;

    // No clip contains itself, directly or through other clips, no chain of clips inside clips
    // is longer than MAX_CHAIN, and no instance builds more than MAX_CLIPS_PER_INSTANCE clips.
    static bool checkTimelines(pugi::xml_node root, const std::string& fileName, std::string* error,
                               const TimelineRules& rules);
    static bool checkTimelines(pugi::xml_node root, const std::string& fileName, std::string* error);

    // Numbers the way the formats read them: parseInt for integers (NaN when none), Number()
    // for the others (absent reads as 0).
    static double intAttr(pugi::xml_node node, const char* name);
    static double numberAttr(pugi::xml_node node, const char* name);
    // A movieclip element builds its prototype when linkage is "0" or empty.
    static bool buildsPrototype(pugi::xml_node element);
};

} // namespace pellix
