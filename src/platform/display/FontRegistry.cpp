/*
 * Finds, opens and caches the TTF faces behind text calls, and keeps bitmap fonts by name in a
 * separate map. A font name and bold flag go through fileFor() to a path; open() looks up that
 * path and size and, on a miss, calls the installed renderer. Measuring and drawing then work on
 * the face it returns. A renderer must be installed before the first call that needs a TTF face.
 * Changing the directory or the mapping closes the open faces, so later calls open them anew.
 */
#include "platform/display/FontRegistry.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ResetList.h"
#include "platform/display/BitmapFont.h"

namespace platform {

struct FontRegistry::OpenFont {
    std::unique_ptr<FontFace> font;
    std::string file;
};

namespace {
FontRegistry::Renderer& installedRenderer() {
    // Being local to the function, the renderer is constructed on first use, whatever order static
    // initialisers run in.
    static FontRegistry::Renderer renderer;
    return renderer;
}

// Sizes outside this range are clamped: a zero or absurd size would fail deep inside FreeType.
constexpr int kMinSize = 1;
constexpr int kMaxSize = 512;
} // namespace

void FontRegistry::installRenderer(Renderer renderer) { installedRenderer() = std::move(renderer); }

FontRegistry& FontRegistry::instance() {
    static FontRegistry* registry = new FontRegistry(); // lives to the end; fonts close on reset
    return *registry;
}

FontRegistry::FontRegistry() {
    const char* env = std::getenv("PONDARO_FONT_DIR");
    // A variable set to an empty string counts as unset.
    dir_ = env && *env ? env : kDefaultDirectory;
    defaultMapping();
}

FontRegistry::~FontRegistry() { closeAll(); }

void FontRegistry::resetForTests() {
    auto& r = instance();
    r.closeAll();
    r.bitmapFonts_.clear();
    // Cleared first because defaultMapping() overwrites just its own names and would leave others
    // added by mapFont(). The directory and the renderer stay as they are.
    r.map_.clear();
    r.defaultMapping();
}

void FontRegistry::defaultMapping() {
    // The game's faces all come out as DejaVu Sans; its bold face where the game asks for bold,
    // and always for the heavy display faces.
    for (const char* name : {"Verdana", "Arial", "Helvetica", "_sans"}) map_[name] = {kRegularFile, kBoldFile};
    for (const char* name : {"Arial Rounded MT Bold", "Tiki-Island"}) map_[name] = {kBoldFile, kBoldFile};
}

void FontRegistry::closeAll() { open_.clear(); }

void FontRegistry::setFontDirectory(std::string dir) {
    dir_ = std::move(dir);
    closeAll();
}

void FontRegistry::mapFont(const std::string& fontName, std::string regularFile, std::string boldFile) {
    map_[fontName] = {std::move(regularFile), std::move(boldFile)};
    closeAll();
}

std::string FontRegistry::fileFor(const std::string& fontName, bool bold) const {
    auto it = map_.find(fontName);
    std::string file =
        it == map_.end() ? (bold ? kBoldFile : kRegularFile) : (bold ? it->second.second : it->second.first);
    // An absolute path bypasses the font directory.
    if (!file.empty() && file.front() == '/') return file;
    return dir_ + "/" + file;
}

FontRegistry::OpenFont& FontRegistry::open(const std::string& fontName, int size, bool bold) {
    size = std::clamp(size, kMinSize, kMaxSize);
    std::string file = fileFor(fontName, bold);
    // Keyed by path rather than font name, so with the default mapping Verdana and Arial at size
    // 12 share one face. Clamping comes first, so sizes 0 and 1 share one too.
    auto key = std::make_pair(file, size);
    auto it = open_.find(key);
    if (it != open_.end()) return *it->second;
    const Renderer& renderer = installedRenderer();
    if (!renderer)
        throw FontError("cannot open font '" + file + "' for \"" + fontName +
                        "\": no font renderer installed (this program draws no TTF text)");
    auto f = std::make_unique<OpenFont>();
    f->file = file;
    std::string error;
    f->font = renderer(file, size, &error);
    if (!f->font)
        throw FontError("cannot open font '" + file + "' for \"" + fontName + "\": " + error +
                        " (the DejaVu fonts come with the Debian package fonts-dejavu-core)");
    // Only a face that opened is stored, so a failed open is tried again on the next call. Map
    // elements do not move, so the reference holds until closeAll().
    return *open_.emplace(key, std::move(f)).first->second;
}

double FontRegistry::measure(const std::string& fontName, int size, bool bold, std::string_view text) {
    if (text.empty()) return 0;
    return open(fontName, size, bold).font->measure(text);
}

double FontRegistry::lineHeight(const std::string& fontName, int size, bool bold) {
    return open(fontName, size, bold).font->lineHeight();
}

Bitmap FontRegistry::renderLine(const std::string& fontName, int size, bool bold, std::string_view text) {
    // Opened before the test for empty text, so a missing font throws here even for an empty line,
    // whereas measure() answers 0 without opening anything.
    OpenFont& f = open(fontName, size, bold);
    if (text.empty()) return {};
    return f.font->renderLine(text);
}

void FontRegistry::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
    if (!font) return;
    // The key must be worked out before the pointer is moved from below.
    std::string key = name.empty() ? font->face() : name;
    bitmapFonts_[key] = std::move(font);
}

void FontRegistry::unregisterBitmapFont(const std::string& name) { bitmapFonts_.erase(name); }

std::shared_ptr<BitmapFont> FontRegistry::bitmapFont(const std::string& name) const {
    auto it = bitmapFonts_.find(name);
    return it == bitmapFonts_.end() ? nullptr : it->second;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "FontRegistry", [] { FontRegistry::resetForTests(); });
} // namespace

} // namespace platform
