/*
 * Builds the splash and the preloader parts as display objects, preferring packed pictures from
 * assets/Splash and drawing coloured quads and text where those cannot be used. Both builders work
 * in 640 x 960 coordinates and share the small helpers below, and nothing is kept between calls.
 * The drawn texts refer to fonts by the two names that registerFonts maps to files.
 */
#include "ui/SplashArt.h"

#include "platform/Storage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TextureAtlasLoader.h"

namespace pondaro {

namespace {
constexpr uint32_t kJungle = 0x1E5B2A;
constexpr uint32_t kLeaf = 0x3F8F3A;
constexpr uint32_t kBanana = 0xF6C945;
constexpr uint32_t kBark = 0x5A3A1E;

std::shared_ptr<platform::Quad> quad(float x, float y, float w, float h, uint32_t color, const char* name = nullptr) {
    auto q = std::make_shared<platform::Quad>(w, h, color);
    q->setX(x);
    q->setY(y);
    if (name) q->setName(name);
    return q;
}

std::shared_ptr<platform::TextField> text(float x, float y, float w, float h, const std::string& s, const char* font,
                                          float size, uint32_t color, bool bold) {
    auto t = std::make_shared<platform::TextField>(w, h, s, font, size, color, bold);
    t->setX(x);
    t->setY(y);
    return t;
}

// The brand mark: a banana-coloured plate with the name on it.
std::shared_ptr<platform::Sprite> brand(float centreY) {
    // Children are drawn in the order they are added, so the dark plate comes first and the yellow
    // one, inset by 10 on each side, leaves it showing as a border. With centreY 440 the dark
    // plate spans y 350 to 530 and the yellow one 360 to 520.
    auto logo = std::make_shared<platform::Sprite>();
    logo->addChild(quad(120, centreY - 90, 400, 180, kBark));
    logo->addChild(quad(130, centreY - 80, 380, 160, kBanana));
    logo->addChild(text(130, centreY - 60, 380, 80, "PONDARO", SplashArt::TITLE_FONT, 64, kJungle, true));
    logo->addChild(text(130, centreY + 20, 380, 40, "bubble jungle", SplashArt::TEXT_FONT, 24, kBark, false));
    return logo;
}
} // namespace

void SplashArt::registerFonts() {
    auto& fonts = platform::FontRegistry::instance();
    fonts.mapFont(TITLE_FONT, platform::FontRegistry::kBoldFile, platform::FontRegistry::kBoldFile);
    fonts.mapFont(TEXT_FONT, platform::FontRegistry::kRegularFile, platform::FontRegistry::kBoldFile);
}

std::shared_ptr<platform::Sprite> SplashArt::splash(bool tall) {
    auto s = std::make_shared<platform::Sprite>();
    s->setName("splash");
    // The built splash pictures when they are there; else the drawn stand-in.
    const char* name = tall ? "LogoTall" : "Logo";
    // The drawn splash is used when there is no path, no file, no atlas or no texture of that name
    // in it, as well as when loading throws.
    if (auto path = platform::Storage::assetPath(std::string("assets/Splash/") + name + ".xml");
        path && platform::Storage::exists(*path)) {
        try {
            auto atlas = platform::TextureAtlasLoader::load(*path);
            if (auto texture = atlas ? atlas->getTexture(name) : nullptr) {
                auto image = std::make_shared<platform::Image>(texture);
                // The texture is stretched to the full production size, whatever its own
                // proportions.
                image->setWidth(WIDTH);
                image->setHeight(HEIGHT);
                s->addChild(image);
                return s;
            }
        } catch (const std::exception&) {
            // A damaged picture is no reason to stop: the drawn splash stands in.
        }
    }
    // Painted back to front: the leaf strip starts at y 740, and the studio line at y 840 has to
    // come after it to stay visible. The tall plate spans y 430 to 610, so both variants end above
    // the strip.
    s->addChild(quad(0, 0, WIDTH, HEIGHT, kJungle));
    s->addChild(quad(0, HEIGHT - 220, WIDTH, 220, kLeaf));
    s->addChild(brand(tall ? 520 : 440));
    s->addChild(text(0, HEIGHT - 120, WIDTH, 40, "kelbrin studio", TEXT_FONT, 22, 0xFFFFFF, false));
    return s;
}

std::vector<std::shared_ptr<platform::DisplayObject>> SplashArt::preloaderParts() {
    std::vector<std::shared_ptr<platform::DisplayObject>> parts;
    parts.push_back(quad(0, 0, WIDTH, HEIGHT, kJungle, "backdrop"));
    // The built preloader pictures when they are there; else drawn stand-ins.
    std::shared_ptr<platform::TextureAtlas> atlas;
    if (auto path = platform::Storage::assetPath("assets/Splash/Preloader.xml");
        path && platform::Storage::exists(*path)) {
        try {
            atlas = platform::TextureAtlasLoader::load(*path);
        } catch (const std::exception&) {
            // With a null atlas each lookup below yields null, which leads to the drawn parts.
            atlas.reset();
        }
    }
    // The instance name is set to the texture name, since the preloader finds its parts by name.
    auto picture = [&](const char* name, float x, float y) -> std::shared_ptr<platform::DisplayObject> {
        auto texture = atlas ? atlas->getTexture(name) : nullptr;
        if (!texture) return nullptr;
        auto image = std::make_shared<platform::Image>(texture);
        image->setName(name);
        image->setX(x);
        image->setY(y);
        return image;
    };
    auto logo = picture("logo", 120, 300);
    auto loading = picture("loading", 220, 700);
    auto trough = picture("loading_barbg_mc", 110, 750);
    auto bar = picture("loading_bar_mc", 120, 756);
    // All or nothing: a single missing picture drops the other three too, so packed and drawn
    // parts never mix.
    if (logo && loading && trough && bar) {
        parts.insert(parts.end(), {logo, loading, trough, bar});
        return parts;
    }
    // The drawn parts carry the same four names as the pictures, so a lookup by name works with
    // either set.
    auto drawnLogo = brand(400);
    drawnLogo->setName("logo");
    parts.push_back(drawnLogo);
    auto caption = text(0, 700, WIDTH, 40, "Loading...", TEXT_FONT, 26, 0xFFFFFF, true);
    caption->setName("loading");
    parts.push_back(caption);
    // The trough is 4 pixels larger than the bar on each side: x 116 to 524 around 120 to 520, and
    // y 756 to 788 around 760 to 784.
    parts.push_back(quad(116, 756, 408, 32, kBark, "loading_barbg_mc"));
    parts.push_back(quad(120, 760, 400, 24, kBanana, "loading_bar_mc"));
    return parts;
}

} // namespace pondaro
