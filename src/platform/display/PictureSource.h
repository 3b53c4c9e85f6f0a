#pragma once
#include <memory>
#include <string>

#include "platform/display/PixelSource.h"

namespace platform {

// A picture file (PNG and the other formats BitmapIO reads) as a texture's source: read and
// decoded again each time its pixels are needed, and refused when it no longer has the size it
// had when it was first read.
class PictureSource : public PixelSource {
public:
    PictureSource(std::string path, int width, int height);

    bool decode(PixelSink& sink, std::string* why) const override;
    std::string describe() const override { return path_; }

private:
    std::string path_;
    int width_, height_;
};

} // namespace platform
