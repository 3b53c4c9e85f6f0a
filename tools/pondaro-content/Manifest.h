#pragma once
#include <string>
#include <vector>

#include "Fonts.h"
#include "Template.h"

namespace content {

// One frame to draw: a template with its parameters at a size.
struct FrameJob {
    std::string templateName;
    Params params;
    int width = 0, height = 0;
};

// One named picture of a pack: a still picture, or an animation of several frames.
struct PictureDef {
    std::string name;
    int fps = 0;
    std::vector<FrameJob> frames;
};

// A pack source (content/packs/NAME.xml) with its picture list expanded: colour loops, `each`
// loops and per-frame parameters resolved.
struct PackDef {
    std::string name;
    std::string kind;       // "animations", "atlas", "atlas-each" or "pictures"
    std::string file;       // output path below --out ("atlas-each", "pictures": the folder)
    std::string weakFile;   // "animations": the weak variant's file
    std::string weakSuffix; // "atlas-each", "pictures": the weak variant's name suffix
    double weakScale = 0.5;
    int frameRate = 24;
    std::string required; // list of the names the game asks for, below content/
    std::vector<PictureDef> pictures;
    std::vector<FontDef> fonts; // "animations": bitmap-font pages, one-frame animations of the pack
};

// Reads content/palette.xml and the pack source; throws std::runtime_error naming the file.
PackDef loadPack(const std::string& contentDir, const std::string& packFile);

// The names of a required-names list: one a line, '#' starts a comment.
std::vector<std::string> readNameList(const std::string& path);

} // namespace content
