#pragma once
#include <stdexcept>
#include <string>

#include "platform/display/Bitmap.h"

namespace platform {

// A missing, unreadable or damaged image; what() names the file.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Image files in and out (PNG, and whatever else SDL2_image reads).
class BitmapIO {
public:
    // Largest side we accept; anything bigger is treated as a damaged file.
    static constexpr int kMaxSide = 16384;

    // Throws ImageError naming `path`.
    static Bitmap load(const std::string& path);
    // Decodes an image held in memory; `sourceName` names it in errors.
    static Bitmap decode(const std::string& bytes, const std::string& sourceName);
    // The PNG bytes of a picture; `sourceName` names it in errors. Throws ImageError.
    static std::string encodePNG(const Bitmap& bitmap, const std::string& sourceName);
    // Writes a PNG whole or not at all (through AtomicFile). Throws ImageError naming the path
    // and the cause.
    static void savePNG(const Bitmap& bitmap, const std::string& path);
};

} // namespace platform
