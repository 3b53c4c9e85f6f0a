#pragma once
#include <functional>
#include <string>

#include "platform/display/Bitmap.h"

namespace pellix {

// Builds packed containers from readable sources (see docs/pondaro-pack.md):
// - an animation manifest (root <animations>): animations whose frames are PNG files;
// - a timeline source (root <timelines>): pictures plus the clips, layers and keyframes.
// Pictures are laid out on atlas pages; every check the players rely on is made first, so a
// source that would give a file the game refuses is refused here, with the source named.
class ContainerPacker {
public:
    struct Options {
        int maxPageSide = 2048;
        int padding = 1;
        int compression = 9;
    };
    // Reads a picture file; throws std::exception with a message naming the file.
    using PictureReader = std::function<platform::Bitmap(const std::string& path)>;

    ContainerPacker();
    explicit ContainerPacker(Options options, PictureReader reader = {});

    // Chooses the kind by the source's root element.
    bool packFile(const std::string& sourcePath, std::string& container, std::string* error) const;
    // Picture paths in the text are relative to baseDir.
    bool packAnimations(const std::string& xmlText, const std::string& baseDir, const std::string& sourceName,
                        std::string& container, std::string* error) const;
    bool packTimelines(const std::string& xmlText, const std::string& baseDir, const std::string& sourceName,
                       std::string& container, std::string* error) const;

private:
    Options options_;
    PictureReader reader_;
};

} // namespace pellix
