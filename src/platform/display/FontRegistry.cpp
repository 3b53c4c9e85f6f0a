#include "platform/display/FontRegistry.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ResetList.h"
#include "platform/display/BitmapFont.h"

namespace platform {

struct FontRegistry::OpenFont {
    TTF_Font* font = nullptr;
    std::string file;
    ~OpenFont() {
        if (font) TTF_CloseFont(font);
    }
};

namespace {
// Sizes outside this range are clamped: a zero or absurd size would fail deep inside FreeType.
constexpr int kMinSize = 1;
constexpr int kMaxSize = 512;
} // namespace

FontRegistry& FontRegistry::instance() {
    static FontRegistry* registry = new FontRegistry(); // lives to the end; fonts close on reset
    return *registry;
}

FontRegistry::FontRegistry() {
    const char* env = std::getenv("PONDARO_FONT_DIR");
    dir_ = env && *env ? env : kDefaultDirectory;
    defaultMapping();
}

FontRegistry::~FontRegistry() { closeAll(); }

void FontRegistry::resetForTests() {
    auto& r = instance();
    r.closeAll();
    r.bitmapFonts_.clear();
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
    std::string file = it == map_.end() ? (bold ? kBoldFile : kRegularFile) : (bold ? it->second.second : it->second.first);
    if (!file.empty() && file.front() == '/') return file;
    return dir_ + "/" + file;
}

FontRegistry::OpenFont& FontRegistry::open(const std::string& fontName, int size, bool bold) {
    size = std::clamp(size, kMinSize, kMaxSize);
    std::string file = fileFor(fontName, bold);
    auto key = std::make_pair(file, size);
    auto it = open_.find(key);
    if (it != open_.end()) return *it->second;
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw FontError(std::string("cannot start the font renderer: ") + TTF_GetError());
    auto f = std::make_unique<OpenFont>();
    f->file = file;
    f->font = TTF_OpenFont(file.c_str(), size);
    if (!f->font)
        throw FontError("cannot open font '" + file + "' for \"" + fontName + "\": " + TTF_GetError() +
                        " (the DejaVu fonts come with the Debian package fonts-dejavu-core)");
    return *open_.emplace(key, std::move(f)).first->second;
}

double FontRegistry::measure(const std::string& fontName, int size, bool bold, std::string_view text) {
    if (text.empty()) return 0;
    OpenFont& f = open(fontName, size, bold);
    int w = 0, h = 0;
    std::string s(text);
    if (TTF_SizeUTF8(f.font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

double FontRegistry::lineHeight(const std::string& fontName, int size, bool bold) {
    return TTF_FontHeight(open(fontName, size, bold).font);
}

Bitmap FontRegistry::renderLine(const std::string& fontName, int size, bool bold, std::string_view text) {
    OpenFont& f = open(fontName, size, bold);
    std::string s(text);
    if (s.empty()) return {};
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f.font, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return {};
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!conv) return {};
    Bitmap out(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(&out.pixels[size_t(y) * out.width], static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch,
                    size_t(out.width) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return out;
}

void FontRegistry::registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name) {
    if (!font) return;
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
