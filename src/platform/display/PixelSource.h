#pragma once
#include <string>

namespace platform {

class PixelSink;

// Where a root texture's pixels can be had again without keeping them: a page of a packed
// container, a picture file, the bytes of a fetched picture. Textures with one are decoded
// when a painter first needs them, and let go of when nothing draws them.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    // Decodes the whole picture into `sink` (begin() with its size, then every row). False
    // (why set, naming the picture) when it cannot.
    virtual bool decode(PixelSink& sink, std::string* why) const = 0;
    // What it is, for errors ("assets/inGame256.vsa atlas page 1").
    virtual std::string describe() const = 0;
};

} // namespace platform
