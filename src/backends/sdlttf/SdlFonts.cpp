/*
 * Gives FontRegistry a function that opens font files through SDL_ttf, starting that library at
 * the first need. Each opened font is wrapped in a TtfFace, which measures text and renders single
 * lines to bitmaps.
 */
#include "backends/sdlttf/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/display/FontRegistry.h"

namespace platform {

namespace {

// Owns the font and closes it; copying is barred because two copies would close it twice.
class TtfFace : public FontFace {
public:
    explicit TtfFace(TTF_Font* font) : font_(font) {}
    ~TtfFace() override { TTF_CloseFont(font_); }
    TtfFace(const TtfFace&) = delete;
    TtfFace& operator=(const TtfFace&) = delete;

    double measure(std::string_view text) override {
        int w = 0, h = 0;
        // A string_view need not end in a zero byte, which SDL_ttf expects, so the text is copied.
        std::string s(text);
        if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    double lineHeight() override { return TTF_FontHeight(font_); }

    Bitmap renderLine(std::string_view text) override {
        std::string s(text);
        if (s.empty()) return {};
        // Drawn in opaque white, with the smooth glyph edges in the alpha channel. Empty text and
        // failures give an empty bitmap.
        SDL_Surface* raw = TTF_RenderUTF8_Blended(font_, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!raw) return {};
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!conv) return {};
        Bitmap out(conv->w, conv->h);
        SDL_LockSurface(conv);
        // Copied row by row because the surface may pad its rows, while the bitmap's are tightly
        // packed.
        for (int y = 0; y < conv->h; ++y)
            std::memcpy(&out.pixels[size_t(y) * out.width],
                        static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch, size_t(out.width) * 4);
        SDL_UnlockSurface(conv);
        SDL_FreeSurface(conv);
        return out;
    }

private:
    TTF_Font* font_;
};

} // namespace

void installSdlFonts() {
    FontRegistry::installRenderer(
        [](const std::string& file, int size, std::string* error) -> std::unique_ptr<FontFace> {
            // A library that will not start throws, whereas a font that will not open returns null
            // with the reason in error.
            if (!TTF_WasInit() && TTF_Init() != 0)
                throw FontError(std::string("cannot start the font renderer: ") + TTF_GetError());
            TTF_Font* font = TTF_OpenFont(file.c_str(), size);
            if (!font) {
                if (error) *error = TTF_GetError();
                return nullptr;
            }
            return std::make_unique<TtfFace>(font);
        });
}

} // namespace platform
