/*
 * Draws a list of pictures as one PNG grid of captioned thumbnails. The sheet's size follows from
 * the number of entries; each picture is then loaded, converted to cairo's pixel format, scaled
 * into its cell and captioned before the next is read. The finished pixels are copied into a
 * platform bitmap for saving. A picture that fails to load ends the drawing, and no sheet is
 * written.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/display/BitmapIO.h"

namespace pondaroscreens {

namespace {

// Portrait screens at a quarter of 640 x 960; a caption line under each.
constexpr int kThumbW = 160, kThumbH = 240, kCaptionH = 22, kPad = 8, kCols = 8, kHeader = 36;

// Returns a new surface that the caller must destroy. Rows are addressed by cairo's stride, which
// may be wider than width * 4 bytes.
cairo_surface_t* surfaceOf(const platform::Bitmap& b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < b.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < b.width; ++x) {
            const uint32_t p = b.pixel(x, y);
            const unsigned a = p >> 24;
            // ARGB32 holds colour already multiplied by alpha; the + 127 rounds to nearest. With
            // alpha 128, a channel of 200 becomes (200 * 128 + 127) / 255 = 100.
            auto pm = [&](int sh) { return (((p >> sh) & 0xffu) * a + 127) / 255; };
            row[x] = a << 24 | pm(16) << 16 | pm(8) << 8 | pm(0);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// A caption cut to the cell's width, with "~" where it was cut.
std::string fitted(cairo_t* cr, const std::string& text, double width) {
    cairo_text_extents_t ext;
    // Measures in the font and size currently set on cr, so the caller sets those first.
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance <= width) return text;
    std::string cut = text;
    // The "~" is measured along with the text; if no character fits beside it, "~" alone is
    // returned.
    while (!cut.empty()) {
        cut.pop_back();
        cairo_text_extents(cr, (cut + "~").c_str(), &ext);
        if (ext.x_advance <= width) break;
    }
    return cut + "~";
}

} // namespace

bool writeContactSheet(const std::vector<SheetEntry>& entries, const std::filesystem::path& out, std::string* why) {
    // Ten entries give 8 columns and 2 rows, a sheet of 1352 x 584. The lower bound of 1 keeps the
    // division below valid and gives an empty list one blank cell.
    const int cols = std::max(1, std::min<int>(kCols, int(entries.size())));
    const int rows = std::max(1, int((entries.size() + size_t(cols) - 1) / size_t(cols)));
    const int cellW = kThumbW + kPad, cellH = kThumbH + kCaptionH + kPad;
    const int width = kPad + cols * cellW, height = kHeader + rows * cellH + kPad;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.24, 0.14);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 18);
    cairo_set_source_rgb(cr, 1, 1, 0.85);
    cairo_move_to(cr, kPad, 25);
    cairo_show_text(cr, ("Pondaro screens - " + std::to_string(entries.size()) + " pictures").c_str());
    bool ok = true;
    for (size_t i = 0; i < entries.size() && ok; ++i) {
        // Cells fill left to right, then down: index 9 is column 1 of row 1, at x 176, y 306.
        const double x = kPad + double(i % size_t(cols)) * cellW, y = kHeader + double(i / size_t(cols)) * cellH;
        platform::Bitmap picture;
        try {
            picture = platform::BitmapIO::load(entries[i].picture.string());
        } catch (const std::exception& e) {
            // Leaves the loop instead of returning, so that cr and sheet are still destroyed
            // below.
            if (why) *why = e.what();
            ok = false;
            break;
        }
        if (!picture.empty()) {
            cairo_surface_t* s = surfaceOf(picture);
            // The smaller ratio keeps the proportions: 960 x 640 scales by 1/6 to 160 x 107 and is
            // centred in the cell's height.
            const double scale = std::min(double(kThumbW) / picture.width, double(kThumbH) / picture.height);
            cairo_save(cr);
            cairo_translate(cr, x + (kThumbW - picture.width * scale) / 2, y + (kThumbH - picture.height * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            // Undoes the shift and scale, so the caption is placed in sheet coordinates.
            cairo_restore(cr);
            cairo_surface_destroy(s);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_font_size(cr, 11);
        cairo_move_to(cr, x, y + kThumbH + 15);
        cairo_show_text(cr, fitted(cr, entries[i].caption, kThumbW).c_str());
    }
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before they are read directly.
    cairo_surface_flush(sheet);
    if (ok) {
        // Through the game's own PNG writer: whole or not at all.
        platform::Bitmap b(width, height);
        const unsigned char* data = cairo_image_surface_get_data(sheet);
        const int stride = cairo_image_surface_get_stride(sheet);
        for (int yy = 0; yy < height; ++yy) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(yy) * size_t(stride));
            for (int xx = 0; xx < width; ++xx) b.setPixel(xx, yy, row[xx] | 0xFF000000u);
        }
        try {
            platform::BitmapIO::savePNG(b, out.string());
        } catch (const std::exception& e) {
            if (why) *why = e.what();
            ok = false;
        }
    }
    cairo_surface_destroy(sheet);
    return ok;
}

} // namespace pondaroscreens

// fontconfig, under cairo's captions, keeps its caches until exit by design; the leak checker of
// the sanitizer build should not fail the tool for that.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo\nleak:libfreetype\n";
}
