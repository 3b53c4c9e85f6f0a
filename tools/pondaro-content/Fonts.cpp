/*
 * Draws a range of characters from a TTF file as outlined, gradient-filled glyphs, packs them on
 * one page and writes their metrics as XML text. renderFont turns each character into a coverage
 * mask, has it dressed with the colours, places the cells on shelves and only then creates the
 * page, whose height depends on that layout. The face name is left out of the result, so
 * fontDescription can wrap the same metrics once for each descriptor.
 */
#include "Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/display/FontRegistry.h"

namespace content {

namespace {

// The cell stays empty for a space, and x and y are set only when the layout is made.
struct Glyph {
    int id = 0;
    platform::Bitmap cell;
    int advance = 0;
    int x = 0, y = 0;
};

// Yields 0xrrggbb with the top byte zero; dress adds the alpha of each pixel later.
std::uint32_t parseColour(const std::string& hex, const std::string& font) {
    if (hex.size() != 7 || hex[0] != '#')
        throw std::runtime_error("font " + font + ": colour '" + hex + "' is not #rrggbb");
    return std::uint32_t(std::stoul(hex.substr(1), nullptr, 16));
}

// Blends each colour channel separately: t = 0 gives a, t = 1 gives b, and halfway from 0 to 255
// rounds to 128. The top byte is dropped from the result.
std::uint32_t lerp(std::uint32_t a, std::uint32_t b, double t) {
    auto ch = [&](int s) {
        double v = ((a >> s) & 0xff) * (1 - t) + ((b >> s) & 0xff) * t;
        return std::uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// Outline by a disc-shaped dilation of the glyph's coverage, then the gradient fill on top.
platform::Bitmap dress(const platform::Bitmap& mask, int pad, int r, std::uint32_t top, std::uint32_t bottom,
                       std::uint32_t outline) {
    // The cell grows by pad on every side to give the outline room. Only the mask's alpha is used,
    // as coverage from 0 to 1.
    const int w = mask.width + 2 * pad, h = mask.height + 2 * pad;
    std::vector<float> cover(std::size_t(w) * h, 0.f), ring(std::size_t(w) * h, 0.f);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            cover[std::size_t(y + pad) * w + x + pad] = float(mask.pixel(x, y) >> 24) / 255.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // The added r makes the disc rounder than a strict radius would. For r = 2 the
                    // limit is 6, so offset (2, 1) with 5 counts and (2, 2) with 8 does not. For r
                    // = 0 only the pixel itself remains, which means no outline.
                    if (dx * dx + dy * dy > r * r + r) continue;
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    m = std::max(m, cover[std::size_t(sy) * w + sx]);
                }
            ring[std::size_t(y) * w + x] = m;
        }
    platform::Bitmap out(w, h);
    for (int y = 0; y < h; ++y) {
        // The gradient spans the glyph's own rows; the padding rows take the nearest end colour.
        // The lower bound of 1 avoids dividing by zero for a mask one pixel high.
        const double t = std::clamp(double(y - pad) / std::max(1, mask.height - 1), 0.0, 1.0);
        const std::uint32_t fill = lerp(top, bottom, t);
        for (int x = 0; x < w; ++x) {
            const float c = cover[std::size_t(y) * w + x], o = ring[std::size_t(y) * w + x];
            const float a = std::max(c, o);
            if (a <= 0) continue;
            // fill over outline, straight alpha
            const std::uint32_t rgb = lerp(outline, fill, a > 0 ? c / a : 0);
            out.setPixel(x, y, std::uint32_t(std::lround(a * 255)) << 24 | rgb);
        }
    }
    return out;
}

} // namespace

FontPage renderFont(const FontDef& def) {
    auto& fonts = platform::FontRegistry::instance();
    const std::string alias = "pondaro-content:" + def.picture;
    fonts.mapFont(alias, def.ttf, def.ttf);
    const std::uint32_t top = parseColour(def.top, def.picture), bottom = parseColour(def.bottom, def.picture),
                        outline = parseColour(def.outline, def.picture);
    // The outline reaches r pixels, so one more leaves a clear border around each cell.
    const int r = def.outlineWidth, pad = r + 1;
    const int lineHeight = int(std::lround(fonts.lineHeight(alias, def.size, false)));

    std::vector<Glyph> glyphs;
    for (int c = def.firstChar; c <= def.lastChar; ++c) {
        const std::string text(1, char(c));
        Glyph g;
        g.id = c;
        g.advance = int(std::lround(fonts.measure(alias, def.size, false, text))) + r;
        // A space has no cell: the layout passes over it and its entry has zero size, but it keeps
        // its advance.
        if (c != ' ') g.cell = dress(fonts.renderLine(alias, def.size, false, text), pad, r, top, bottom, outline);
        glyphs.push_back(std::move(g));
    }
    // Shelf layout on a page 512 wide.
    const int pageWidth = 512;
    int x = 1, y = 1, shelf = 0;
    for (auto& g : glyphs) {
        if (g.cell.empty()) continue;
        // Starts a new shelf when the cell and its one-pixel gap no longer fit. At x = 480 a cell
        // 40 wide would need 521, so it moves to x = 1, below the tallest cell of the finished
        // shelf.
        if (x + g.cell.width + 1 > pageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.cell.width + 1;
        shelf = std::max(shelf, g.cell.height);
    }
    const int pageHeight = y + shelf + 1;
    FontPage out;
    out.page = platform::Bitmap(pageWidth, pageHeight);
    for (const auto& g : glyphs)
        for (int yy = 0; yy < g.cell.height; ++yy)
            for (int xx = 0; xx < g.cell.width; ++xx) out.page.setPixel(g.x + xx, g.y + yy, g.cell.pixel(xx, yy));

    char buf[256];
    // Begins with a space and ends the opening tag, because fontDescription puts the font
    // element's start and face in front.
    std::snprintf(buf, sizeof buf, " size=\"%d\" lineHeight=\"%d\" base=\"%d\">\n", def.size, lineHeight,
                  int(std::lround(lineHeight * 0.8)));
    out.description = buf;
    for (const auto& g : glyphs) {
        // The negative offsets in the other branch undo the padding, so the glyph itself lands
        // where it would without an outline: -3 for an outline of 2.
        if (g.cell.empty())
            std::snprintf(buf, sizeof buf,
                          "  <char id=\"%d\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xadvance=\"%d\"/>\n", g.id,
                          g.advance);
        else
            std::snprintf(buf, sizeof buf,
                          "  <char id=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" "
                          "yoffset=\"%d\" xadvance=\"%d\"/>\n",
                          g.id, g.x, g.y, g.cell.width, g.cell.height, -pad, -pad, g.advance);
        out.description += buf;
    }
    out.descriptors = def.descriptors;
    return out;
}

std::string fontDescription(const FontPage& page, const std::string& face) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Glyphs on the first frame of an animation of the "
           "in-level pack; made by pondaro-content. -->\n<font face=\"" +
           face + "\"" + page.description + "</font>\n";
}

} // namespace content
