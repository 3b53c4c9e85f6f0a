#include "Raster.h"

#include <filesystem>
#include <stdexcept>

#include "Command.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"

namespace content {

platform::Bitmap toBitmap(const Rgba& image) {
    platform::Bitmap out(image.width, image.height);
    const std::uint8_t* p = image.pixels.data();
    for (auto& word : out.pixels) {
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

namespace {
void makeParent(const std::string& path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) throw std::runtime_error(parent.string() + " cannot be made: " + ec.message());
}
} // namespace

std::string outputPath(const CommandContext& ctx, const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string out = ctx.outDir;
    out += '/';
    out += path;
    return out;
}

void writeOutput(const std::string& path, const std::string& bytes) {
    makeParent(path);
    std::string why;
    if (!platform::Storage::writeFileAtomic(path, bytes, &why))
        throw std::runtime_error(path + " cannot be written: " + why);
}

void writePng(const std::string& path, const platform::Bitmap& bitmap) {
    makeParent(path);
    platform::BitmapIO::savePNG(bitmap, path);
}

} // namespace content
