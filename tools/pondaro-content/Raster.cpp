/*
 * Moves text and pictures between the commands and the disk, turning failed reads and writes into
 * exceptions. PNG data goes through writeOutput too, so pictures and text share one write path.
 * writeOutput takes its path as given, so callers apply outputPath first.
 */
#include "Raster.h"

#include <stdexcept>

#include "Command.h"
#include "platform/AtomicFile.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"

namespace content {

platform::Bitmap toBitmap(const Rgba& image) {
    platform::Bitmap out(image.width, image.height);
    const std::uint8_t* p = image.pixels.data();
    for (auto& word : out.pixels) {
        // Widened before shifting, since a promoted int would overflow at alpha 128 and up. Bytes
        // 12 34 56 FF become 0xFF123456.
        word = std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        p += 4;
    }
    return out;
}

std::string readText(const std::string& path) {
    std::string why;
    auto text = platform::Storage::readFile(path, &why);
    if (!text) throw std::runtime_error(path + " cannot be read: " + why);
    return *text;
}

std::string outputPath(const CommandContext& ctx, const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string out = ctx.outDir;
    out += '/';
    out += path;
    return out;
}

void writeOutput(const std::string& path, const std::string& bytes) {
    std::string why;
    if (!platform::AtomicFile::write(path, bytes, &why)) throw std::runtime_error(why);
}

void writePng(const std::string& path, const platform::Bitmap& bitmap) {
    writeOutput(path, platform::BitmapIO::encodePNG(bitmap, path));
}

} // namespace content
