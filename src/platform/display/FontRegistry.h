#pragma once
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/display/Bitmap.h"

namespace platform {

class BitmapFont;

// A font file that is missing or unreadable; what() names the file.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One TTF font file opened at one pixel size, by the installed font renderer.
class FontFace {
public:
    virtual ~FontFace() = default;
    // Width of a line of text in pixels.
    virtual double measure(std::string_view text) = 0;
    virtual double lineHeight() = 0;
    // A line drawn as an alpha mask in white, lineHeight() high.
    virtual Bitmap renderLine(std::string_view text) = 0;
};

// Where text fields find their fonts. The game's font names map to free fonts installed with
// the game (DejaVu, Debian package fonts-dejavu-core); an unknown name gets the default face.
// Bitmap fonts registered by name take precedence over TTF fonts of the same name.
class FontRegistry {
public:
    static constexpr const char* kDefaultDirectory = "/usr/share/fonts/truetype/dejavu";
    static constexpr const char* kRegularFile = "DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

    // Opens a font file at a pixel size; nullptr with `error` set when the file cannot be opened.
    using Renderer = std::function<std::unique_ptr<FontFace>(const std::string& file, int size, std::string* error)>;
    // The renderer of TTF text (the SDL one: platform::installSdlFonts()), installed at start-up by
    // the programs that draw text. Without one, TTF text throws FontError saying so; bitmap fonts
    // need none.
    static void installRenderer(Renderer renderer);

    static FontRegistry& instance();
    // Closes every open font, drops the bitmap fonts and restores the built-in mapping.
    static void resetForTests();

    // The directory the mapped file names are looked up in; PONDARO_FONT_DIR overrides the default.
    void setFontDirectory(std::string dir);
    const std::string& fontDirectory() const { return dir_; }
    // Maps a font name to a regular and a bold file (names relative to the font directory, or absolute).
    void mapFont(const std::string& fontName, std::string regularFile, std::string boldFile);
    // The file a font name stands for.
    std::string fileFor(const std::string& fontName, bool bold) const;

    // TTF text at a pixel size: its width, the line height, and a line drawn as an alpha mask
    // in white (height = lineHeight). Throw FontError naming the file when it cannot be opened.
    double measure(const std::string& fontName, int size, bool bold, std::string_view text);
    double lineHeight(const std::string& fontName, int size, bool bold);
    Bitmap renderLine(const std::string& fontName, int size, bool bold, std::string_view text);

    // name empty: the font's face name. Registering a name again replaces the earlier font.
    void registerBitmapFont(std::shared_ptr<BitmapFont> font, const std::string& name = {});
    void unregisterBitmapFont(const std::string& name);
    std::shared_ptr<BitmapFont> bitmapFont(const std::string& name) const;

private:
    FontRegistry();
    ~FontRegistry();
    struct OpenFont;
    OpenFont& open(const std::string& fontName, int size, bool bold);
    void closeAll();
    void defaultMapping();

    std::string dir_;
    std::map<std::string, std::pair<std::string, std::string>> map_;
    std::map<std::pair<std::string, int>, std::unique_ptr<OpenFont>> open_;
    std::map<std::string, std::shared_ptr<BitmapFont>> bitmapFonts_;
};

} // namespace platform
