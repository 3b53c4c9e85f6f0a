/*
 * Turns an XML font description into glyph and kerning tables, then uses them to measure lines of
 * text and to paint them into a Bitmap from a page texture. The constructor parses and checks the
 * description, throwing on the first bad value, and load() runs it once without a page and once
 * with it. measure and drawLine step through text by the same rule, kerning against the previous
 * code point and then the advance, so a measured width matches the drawn one. Drawing samples a
 * cached copy of the page's texels, which the const method texels() refreshes when the page
 * changes.
 */
#include "platform/display/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Storage.h"
#include "platform/Xml.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/TextLayout.h"

namespace platform {

namespace {

// Every element of that name below `root` in document order, not looking inside a match (a
// <char> inside a <char> is not a glyph). A walk without a stack, whatever the input's depth.
void collect(pugi::xml_node root, const char* name, std::vector<pugi::xml_node>& out) {
    pugi::xml_node n = root.first_child();
    while (n) {
        const bool match = n.type() == pugi::node_element && std::string_view(n.name()) == name;
        if (match) out.push_back(n);
        if (!match && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != root && !n.next_sibling()) n = n.parent();
        // Climbing that ends at `root` means no sibling is left anywhere below it. Testing before
        // next_sibling() keeps the walk from leaking into elements that follow `root`.
        if (n == root) break;
        n = n.next_sibling();
    }
}

// The attribute on the element itself, else on the first child of that name (<info>, <common>).
pugi::xml_attribute findAttr(pugi::xml_node root, const char* name, const char* holder) {
    // A pugixml attribute handle tests true when the attribute exists, even if its value is empty,
    // so one on the element itself wins over the holder's.
    if (auto a = root.attribute(name)) return a;
    if (auto h = root.child(holder)) return h.attribute(name);
    return {};
}

// Reads whole-number attributes and turns every problem into a BitmapFont::Error that names the
// font's source.
class Reader {
public:
    explicit Reader(const std::string& source) : source_(source) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw BitmapFont::Error("bitmap font '" + source_ + "': " + what);
    }
    // The fallback covers only a missing attribute. One that is present but malformed throws even
    // when it is optional, so a typo is not silently replaced by a default.
    int integer(pugi::xml_attribute a, const std::string& where, const char* name, bool required, int fallback) const {
        if (!a) {
            if (required) fail(where + ": attribute '" + name + "' is missing");
            return fallback;
        }
        std::string_view v = a.value();
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        int out = 0;
        // from_chars stops at the first character it can't use, so the end pointer must be
        // compared too: "12px" and "12.5" both parse as 12 but are refused because text remains. A
        // number too large for int comes back as an error code.
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        if (ec != std::errc() || p != v.data() + v.size() || v.empty())
            fail(where + ": attribute '" + name + "' is not a whole number: \"" + std::string(a.value()) + "\"");
        return out;
    }

private:
    // A reference, not a copy: the string must outlive the reader. The constructor passes the
    // font's own source_ member, which does.
    const std::string& source_;
};

// Colours are multiplied by alpha before they are interpolated, so the hidden colour of a
// transparent texel can't tint a glyph's edge. The division truncates: channel 200 at alpha 128
// gives 25600 / 255 = 100.
inline uint32_t premul(uint32_t c) {
    uint32_t a = c >> 24;
    if (a == 255) return c;
    return (a << 24) | ((((c >> 16) & 0xFF) * a / 255) << 16) | ((((c >> 8) & 0xFF) * a / 255) << 8) |
           ((c & 0xFF) * a / 255);
}

// Straight-alpha source over a straight-alpha destination.
inline void over(uint32_t& dst, float sa, float sr, float sg, float sb) {
    // Leaving here also keeps `oa` above zero, which the division in mix relies on.
    if (sa <= 0) return;
    float da = float(dst >> 24) / 255.0f;
    // For a half-opaque source over a half-opaque destination, oa = 0.5 + 0.5 * 0.5 = 0.75. The
    // source then weighs 0.5 / 0.75, two thirds, and the old pixel one third.
    float oa = sa + da * (1 - sa);
    auto mix = [&](float s, int shift) {
        float d = float((dst >> shift) & 0xFF);
        return (s * sa + d * da * (1 - sa)) / oa;
    };
    auto q = [](float v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    dst = (q(oa * 255) << 24) | (q(mix(sr, 16)) << 16) | (q(mix(sg, 8)) << 8) | q(mix(sb, 0));
}

// A pixel index for a coordinate, kept inside [lo, hi]; NaN gives lo (out-of-range float to
// int conversions are undefined, and scale and offsets come from data files).
inline int pixelIndex(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return int(v);
}

} // namespace

BitmapFont::BitmapFont(std::shared_ptr<Texture> texture, const std::string& xmlText, const std::string& sourceName)
    : texture_(std::move(texture)), source_(sourceName) {
    // Built on the member source_, which is already initialised here, so the reader's reference
    // stays valid through the whole constructor.
    Reader rd(source_);
    std::string err;
    auto doc = XmlDocument::parse(xmlText, sourceName, &err);
    if (!doc) throw Error("bitmap font '" + sourceName + "': " + err);
    pugi::xml_node root = doc->root();
    if (std::string_view(root.name()) != "font")
        rd.fail("the root element is <" + std::string(root.name()) + ">, not <font>");

    face_ = findAttr(root, "face", "info").value();
    const int size = rd.integer(findAttr(root, "size", "info"), "<font>", "size", true, 0);
    if (size == 0) rd.fail("<font>: size must not be 0");
    // A negative size is accepted and stored as its absolute value, but INT_MIN has no positive
    // counterpart in int, so std::abs would overflow on it.
    if (size == INT_MIN) rd.fail("<font>: size " + std::to_string(size) + " is out of range");
    size_ = std::abs(size);
    // The defaults form a chain: lineHeight falls back to the size and base falls back to
    // lineHeight, so these three must be read in this order.
    lineHeight_ = rd.integer(findAttr(root, "lineHeight", "common"), "<font>", "lineHeight", false, size_);
    base_ = rd.integer(findAttr(root, "base", "common"), "<font>", "base", false, lineHeight_);
    if (lineHeight_ <= 0) rd.fail("<font>: lineHeight must be positive");

    std::vector<pugi::xml_node> pages, chars, kernings;
    collect(root, "page", pages);
    collect(root, "char", chars);
    collect(root, "kerning", kernings);
    if (!pages.empty()) pageFile_ = pages.front().attribute("file").value();

    // Without a texture both stay 0 and the bounds check below is skipped, which is how load() can
    // parse before it has the page.
    const float tw = texture_ ? texture_->width() : 0, th = texture_ ? texture_->height() : 0;
    for (auto c : chars) {
        std::string where = "<char> #" + std::to_string(glyphs_.size() + 1);
        Glyph g;
        int id = rd.integer(c.attribute("id"), where, "id", true, 0);
        if (id < 0 || id > 0x10FFFF) rd.fail(where + ": id " + std::to_string(id) + " is not a character");
        g.id = uint32_t(id);
        where = "<char id=\"" + std::to_string(id) + "\">";
        g.x = rd.integer(c.attribute("x"), where, "x", true, 0);
        g.y = rd.integer(c.attribute("y"), where, "y", true, 0);
        g.width = rd.integer(c.attribute("width"), where, "width", true, 0);
        g.height = rd.integer(c.attribute("height"), where, "height", true, 0);
        g.xOffset = rd.integer(c.attribute("xoffset"), where, "xoffset", false, 0);
        g.yOffset = rd.integer(c.attribute("yoffset"), where, "yoffset", false, 0);
        g.xAdvance = rd.integer(c.attribute("xadvance"), where, "xadvance", false, g.width);
        if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0) rd.fail(where + ": negative position or size");
        // The sums are made in double because x + width could overflow int. The 0.01 of slack lets
        // a glyph touch the edge of a texture whose float size is slightly off a whole number.
        if (texture_ && (double(g.x) + g.width > tw + 0.01 || double(g.y) + g.height > th + 0.01))
            rd.fail(where + ": lies outside the page texture of " + std::to_string(int(tw)) + " x " +
                    std::to_string(int(th)));
        // A repeated id replaces the earlier glyph, so the last <char> wins.
        glyphs_[g.id] = g;
    }
    for (auto k : kernings) {
        const std::string where = "<kerning>";
        int first = rd.integer(k.attribute("first"), where, "first", true, 0);
        int second = rd.integer(k.attribute("second"), where, "second", true, 0);
        int amount = rd.integer(k.attribute("amount"), where, "amount", true, 0);
        // The key is ordered: an amount for A then V says nothing about V then A. A repeated pair
        // keeps its last amount.
        kerning_[{uint32_t(first), uint32_t(second)}] = amount;
    }
}

// Problems with the description or the page path throw BitmapFont::Error, while a page picture
// that can't be read or decoded throws ImageError from BitmapIO.
std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& descriptionPath) {
    std::string why;
    auto text = Storage::readFile(descriptionPath, &why);
    if (!text) throw Error("bitmap font '" + descriptionPath + "': " + why);
    // This first parse serves only to learn the page's file name; with no texture the glyph
    // rectangles are not yet compared with a page.
    auto font = std::make_shared<BitmapFont>(nullptr, *text, descriptionPath);
    const std::string& page = font->pageFile();
    if (page.empty()) throw Error("bitmap font '" + descriptionPath + "': no <page file=...> names the image");
    std::filesystem::path rel(page);
    bool escapes = rel.is_absolute();
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    // The test looks at path components without resolving them, so "a/../b.png" is refused
    // although it would end up inside the folder.
    if (escapes)
        throw Error("bitmap font '" + descriptionPath + "': page file '" + page +
                    "' must be a relative path inside the font's folder");
    std::filesystem::path full = std::filesystem::path(descriptionPath).parent_path() / rel;
    auto texture = Texture::fromBitmap(BitmapIO::load(full.string()));
    // Check the characters against the page now that it is known.
    auto checked = std::make_shared<BitmapFont>(texture, *text, descriptionPath);
    return checked;
}

// The pointer refers into glyphs_, which only the constructor fills, so it stays valid as long as
// the font does.
const BitmapFont::Glyph* BitmapFont::glyph(uint32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0 : it->second;
}

// In the font's own units, so callers multiply by their scale. Dividing by 4.0 keeps the fraction:
// a font of size 30 without a space glyph gets a space of 7.5.
double BitmapFont::advance(uint32_t id) const {
    if (const Glyph* g = glyph(id)) return g->xAdvance;
    return id == ' ' ? size_ / 4.0 : 0.0;
}

double BitmapFont::measure(std::string_view text, double scale) const {
    double w = 0;
    uint32_t prev = 0;
    for (uint32_t cp : TextLayout::codepoints(text)) {
        // A `prev` of 0 means no character yet. With advances 10 and 12, kerning -2 and scale 0.5,
        // the pair measures 5 - 1 + 6 = 10.
        if (prev) w += kerning(prev, cp) * scale;
        w += advance(cp) * scale;
        prev = cp;
    }
    return w;
}

const Bitmap* BitmapFont::texels() const {
    if (!texture_ || !texture_->hasPixels()) return nullptr;
    const Texture& root = texture_->root();
    // The copy is reused only while it came from the same root texture at the same content
    // version; setTexture() drops it as well.
    if (texels_ && texelsRoot_ == &root && texelsVersion_ == root.contentVersion()) return &*texels_;
    const Rectangle& reg = texture_->region();
    // Edges are rounded outward so partly covered texels are copied too: a region from 10.5 to
    // 20.2 is read as columns 10 up to, but not including, 21. Negative starts are cut to 0.
    const int rx0 = std::max(0, int(std::floor(reg.left()))), ry0 = std::max(0, int(std::floor(reg.top())));
    const int rx1 = int(std::ceil(reg.right())), ry1 = int(std::ceil(reg.bottom()));
    texels_ = texture_->readPixels(rx0, ry0, rx1 - rx0, ry1 - ry0);
    texelsRoot_ = &root;
    texelsVersion_ = root.contentVersion();
    return texels_ ? &*texels_ : nullptr;
}

// Works backwards from the target: for each pixel a glyph covers, it finds the matching point on
// the page, blends the four nearest texels and lays the tinted result over what is already there.
bool BitmapFont::drawLine(Bitmap& target, std::string_view text, double x, double y, double scale,
                          uint32_t color) const {
    const Bitmap* page = texels();
    if (!page) return false;
    // A zero, negative or NaN scale draws nothing yet returns true, since false is kept for a page
    // without pixels. It also protects the divisions by scale below.
    if (!(scale > 0)) return true;
    // Used to move glyph coordinates from the texture's own space to the root's: with reg.x 100
    // and dr.x 4, a glyph at x 10 starts at root column 106.
    const Rectangle dr = texture_->drawRect();
    const Rectangle& reg = texture_->region();
    // Texels of the texture's region; anything outside it is transparent. `page` holds them from
    // (ox, oy) of the root on.
    const int ox = std::max(0, int(std::floor(reg.left()))), oy = std::max(0, int(std::floor(reg.top())));
    // Bounds of the copied texels in root coordinates, the right and bottom ones exclusive. They
    // follow the size of the copy, so an index that passes them lies within `page`.
    const int rx0 = ox, ry0 = oy;
    const int rx1 = ox + page->width, ry1 = oy + page->height;
    const float tr = float((color >> 16) & 0xFF) / 255.0f, tg = float((color >> 8) & 0xFF) / 255.0f,
                tb = float(color & 0xFF) / 255.0f;

    auto texel = [&](int px, int py) -> uint32_t {
        if (px < rx0 || py < ry0 || px >= rx1 || py >= ry1) return 0;
        return premul(page->pixels[size_t(py - oy) * page->width + (px - ox)]);
    };

    uint32_t prev = 0;
    double pen = x;
    for (uint32_t cp : TextLayout::codepoints(text)) {
        if (prev) pen += kerning(prev, cp) * scale;
        prev = cp;
        const Glyph* g = glyph(cp);
        if (!g) {
            pen += advance(cp) * scale;
            continue;
        }
        // The glyph's offsets move only its picture; the pen goes on by xAdvance alone.
        const double gx = pen + g->xOffset * scale, gy = y + g->yOffset * scale;
        const double gw = g->width * scale, gh = g->height * scale;
        // The glyph's rectangle in root texels. A glyph off the page (only a font whose texture
        // was set after reading can have one) shows nothing.
        const double sx0 = reg.x + (double(g->x) - dr.x), sy0 = reg.y + (double(g->y) - dr.y);
        // A glyph with no visible texels still moves the pen. Past this test the rectangle
        // overlaps the region, so the clamp ranges below are not empty.
        if (g->width <= 0 || g->height <= 0 || sx0 >= rx1 || sy0 >= ry1 || sx0 + g->width <= rx0 ||
            sy0 + g->height <= ry0) {
            pen += g->xAdvance * scale;
            continue;
        }
        // Sampling clamps to the glyph's own texels; beyond the region every texel reads empty,
        // so the clamp range may be cut to one texel around the region.
        const int64_t gx0 = int64_t(std::floor(sx0)), gy0 = int64_t(std::floor(sy0));
        // For a region starting at column 100 and a glyph 20 wide starting at 95, the range
        // becomes 99 to 114, and column 99 stands for everything empty to its left.
        const int cx0 = int(std::max<int64_t>(gx0, rx0 - 1)), cy0 = int(std::max<int64_t>(gy0, ry0 - 1));
        const int cx1 = int(std::min<int64_t>(gx0 + g->width - 1, rx1)),
                  cy1 = int(std::min<int64_t>(gy0 + g->height - 1, ry1));
        const int ty0 = pixelIndex(std::floor(gy), 0, target.height);
        // Using ty0 as the lower limit makes the range empty, not reversed, when the glyph lies
        // wholly above or below the target.
        const int ty1 = pixelIndex(std::ceil(gy + gh), ty0, target.height);
        const int tx0 = pixelIndex(std::floor(gx), 0, target.width);
        const int tx1 = pixelIndex(std::ceil(gx + gw), tx0, target.width);
        for (int ty = ty0; ty < ty1; ++ty) {
            // A pixel is drawn only if its centre falls inside the glyph's rectangle: with gy =
            // 2.6, row 2 has its centre at 2.5 and is skipped.
            double cyc = ty + 0.5 - gy;
            if (cyc < 0 || cyc >= gh) continue;
            // Texel centres lie at half positions, hence the final 0.5. At scale 2 with gy = 0,
            // row 0 maps to sy0 + 0.25 - 0.5, which is between the row above the glyph and its
            // first row.
            double v = sy0 + cyc / scale - 0.5;
            double fv = std::floor(v);
            float fy = float(v - fv);
            // Clamping both rows to the glyph keeps neighbouring glyphs on the page from bleeding
            // in at its edges.
            const int ya = pixelIndex(fv, cy0, cy1), yb = pixelIndex(fv + 1, cy0, cy1);
            for (int tx = tx0; tx < tx1; ++tx) {
                double cxc = tx + 0.5 - gx;
                if (cxc < 0 || cxc >= gw) continue;
                double u = sx0 + cxc / scale - 0.5;
                double fu = std::floor(u);
                float fx = float(u - fu);
                const int xa = pixelIndex(fu, cx0, cx1), xb = pixelIndex(fu + 1, cx0, cx1);
                uint32_t p00 = texel(xa, ya), p10 = texel(xb, ya), p01 = texel(xa, yb), p11 = texel(xb, yb);
                auto bil = [&](int shift) {
                    float a = float((p00 >> shift) & 0xFF) * (1 - fx) + float((p10 >> shift) & 0xFF) * fx;
                    float b = float((p01 >> shift) & 0xFF) * (1 - fx) + float((p11 >> shift) & 0xFF) * fx;
                    return a * (1 - fy) + b * fy;
                };
                float a = bil(24);
                // Nearly empty samples would not show, and skipping them keeps the divisions by
                // `a` below away from zero.
                if (a <= 0.5f) continue;
                // Back to straight colour, tinted.
                float r = bil(16) * 255.0f / a * tr, gg = bil(8) * 255.0f / a * tg, b = bil(0) * 255.0f / a * tb;
                // Alpha is passed as 0 to 1 but the colours as 0 to 255, the ranges that over()
                // expects.
                over(target.pixels[size_t(ty) * target.width + tx], a / 255.0f, r, gg, b);
            }
        }
        pen += g->xAdvance * scale;
    }
    return true;
}

} // namespace platform
