#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/display/Bitmap.h"

namespace platform {

class PixelSink;

// A missing, unreadable or damaged image; what() names the file.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Image files in and out. PNG is read row by row straight into its destination; JPEG, GIF,
// BMP and WebP through SDL2_image. Every picture's size is read from its header first and a
// picture beyond the bounds is refused before anything is decoded, so a small file that
// claims a huge picture costs nothing.
class BitmapIO {
public:
    // Largest side we accept; anything bigger is treated as a damaged file.
    static constexpr int kMaxSide = 16384;
    // The most pixels one picture may have (64 MiB of them), whatever its sides.
    static constexpr int64_t kMaxPixels = int64_t(1) << 24;
    // The largest image file read.
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;

    struct Header {
        int width = 0;
        int height = 0;
        const char* format = "";
    };

    // Size and format from the header alone. Throws ImageError naming `sourceName` when the
    // bytes are no picture we read or the size is out of bounds.
    static Header header(const std::string& bytes, const std::string& sourceName);
    // Throws ImageError naming the size when it is out of bounds.
    static void checkSize(int64_t width, int64_t height, const std::string& sourceName);

    // Throws ImageError naming `path`.
    static Bitmap load(const std::string& path);
    // A file's bytes for decode(), its length checked before it is read. Throws ImageError.
    static std::string readFile(const std::string& path);
    // Decodes an image held in memory; `sourceName` names it in errors.
    static Bitmap decode(const std::string& bytes, const std::string& sourceName);
    // The same into a sink (begin() with the size, then the rows). Throws ImageError.
    static void decodeInto(const std::string& bytes, const std::string& sourceName, PixelSink& sink);
    // The PNG bytes of a picture; `sourceName` names it in errors. Throws ImageError.
    static std::string encodePNG(const Bitmap& bitmap, const std::string& sourceName);
    // Writes a PNG whole or not at all (through AtomicFile). Throws ImageError naming the path
    // and the cause.
    static void savePNG(const Bitmap& bitmap, const std::string& path);
};

} // namespace platform
