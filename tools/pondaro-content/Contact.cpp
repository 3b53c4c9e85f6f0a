// `contact`: one PNG per built pack showing every picture with its name, for review at a glance.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "Command.h"
#include "Raster.h"
#include "pellix/resource/ContainerReader.h"
#include "platform/Xml.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/TextureAtlas.h"

namespace content {

namespace {

namespace fs = std::filesystem;

// A picture from an atlas or a timeline pack has exactly one frame. An .ani animation has one for
// each frame whose picture was found, so the list can be empty and writeSheet has to cope with
// that.
struct Item {
    std::string label;
    std::vector<platform::Bitmap> frames;
};

// Copies a region into a bitmap of its own. Position and size are cut to whole pixels by the int
// conversion.
platform::Bitmap crop(const platform::Bitmap& page, const platform::Rectangle& r) {
    platform::Bitmap out(int(r.width), int(r.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.setPixel(x, y, page.pixel(int(r.x) + x, int(r.y) + y));
    return out;
}

// Every sub-texture of the pages of a container, by name.
std::map<std::string, platform::Bitmap> containerPictures(pellix::ContainerReader& reader) {
    std::map<std::string, platform::Bitmap> out;
    for (std::size_t k = 0; k < reader.pageCount(); ++k) {
        auto desc = platform::TextureAtlas::parse(reader.pageDescriptionText(k), "page " + std::to_string(k));
        // When two pages hold a picture of the same name, the one from the earlier page is kept
        // and later ones are ignored.
        for (const auto& r : desc.regions)
            if (!out.count(r.name)) out[r.name] = crop(reader.pageBitmap(k), r.region);
    }
    return out;
}

// The file extension alone decides how the file is read, and the comparison is case-sensitive:
// .xml is an atlas with its image beside it, .ani lists animations, and anything else is read as a
// container whose pictures are shown singly.
std::vector<Item> readItems(const std::string& path) {
    std::vector<Item> items;
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".xml") { // an image atlas
        const std::string text = readText(path);
        auto desc = platform::TextureAtlas::parse(text, path);
        // The image name is resolved against the atlas file's own folder, not the working
        // directory.
        auto page = platform::BitmapIO::load(
            (fs::path(path).parent_path() / platform::TextureAtlas::imagePathOf(desc, path)).string());
        for (const auto& r : desc.regions) items.push_back({r.name, {crop(page, r.region)}});
        return items;
    }
    pellix::ContainerReader reader;
    std::string why;
    // The reader reports failure by its return value. Throwing the reason here lets runContact
    // print it and go on with the next argument.
    if (!reader.read(path, readText(path), &why)) throw std::runtime_error(why);
    auto pictures = containerPictures(reader);
    auto root = reader.mainXml().root();
    if (ext == ".ani") {
        for (auto anim : root.children()) {
            Item item{anim.attribute("name").value(), {}};
            for (auto frame : anim.children()) {
                // A frame refers to its picture by name. A name that no page holds is skipped, so
                // the frame count printed on the sheet can be lower than the number of frames in
                // the pack.
                auto it = pictures.find(platform::xml::text(frame));
                if (it != pictures.end()) item.frames.push_back(it->second);
            }
            items.push_back(std::move(item));
        }
    } else { // a timeline pack: its pictures
        // Iterating the map puts these pictures on the sheet in name order, while animations and
        // atlas regions keep the order of their source.
        for (auto& [name, bmp] : pictures) items.push_back({name, {bmp}});
    }
    return items;
}

// Fits the bitmap into the box, keeping its proportions, and centres it. Enlargement stops at 2x
// so that tiny pictures stay recognisable. For example, 336x140 in a 168x140 box gets scale 0.5,
// is drawn 168x70 and starts 35 below the box's top.
void drawBitmap(cairo_t* cr, const platform::Bitmap& b, double x, double y, double boxW, double boxH) {
    // Returning early also keeps the divisions by width and height below away from zero.
    if (b.empty()) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < b.height; ++yy) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(yy) * stride);
        for (int xx = 0; xx < b.width; ++xx) {
            const std::uint32_t p = b.pixel(xx, yy);
            const unsigned a = p >> 24;
            // Cairo's ARGB32 wants colours already multiplied by alpha, while the bitmap holds
            // straight alpha. Adding 127 rounds to nearest: channel 200 at alpha 128 gives (25600
            // + 127) / 255 = 100, and at alpha 255 a channel is unchanged.
            auto pm = [&](int sh) { return (((p >> sh) & 0xff) * a + 127) / 255; };
            row[xx] = a << 24 | pm(16) << 16 | pm(8) << 8 | pm(0);
        }
    }
    // Cairo must be told that the pixels were written directly, or it may go on using stale
    // contents.
    cairo_surface_mark_dirty(s);
    const double scale = std::min({boxW / b.width, boxH / b.height, 2.0});
    cairo_save(cr);
    cairo_translate(cr, x + (boxW - b.width * scale) / 2, y + (boxH - b.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    // Restoring undoes the scale and the source set above, so writeSheet can go on drawing in
    // sheet coordinates.
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

void writeSheet(const std::string& title, const std::vector<Item>& items, const std::string& out) {
    const int cellW = 176, cellH = 200, cols = 8, header = 40;
    // Rounds up to whole rows: 17 items need (17 + 7) / 8 = 3 rows, which makes the sheet 40 + 3 *
    // 200 = 640 high.
    const int rows = int((items.size() + cols - 1) / cols);
    const int width = cellW * cols, height = header + cellH * std::max(rows, 1);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.16, 0.24, 0.14);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    cairo_set_source_rgb(cr, 1, 1, 0.85);
    cairo_move_to(cr, 12, 28);
    cairo_show_text(cr, (title + " - " + std::to_string(items.size()) + " pictures").c_str());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Cells fill left to right, then down: item 10 is in column 2 of row 1, at x = 352, y =
        // 240.
        const double x = double(i % cols) * cellW, y = header + double(i / cols) * cellH;
        // a light checker shows transparency
        for (int cy = 0; cy < 140; cy += 10)
            for (int cx = 0; cx < cellW - 8; cx += 10) {
                // Neighbouring squares differ by one in (cx + cy) / 10, so the parity alternates
                // along both axes.
                const bool dark = ((cx + cy) / 10) % 2;
                cairo_set_source_rgb(cr, dark ? 0.78 : 0.88, dark ? 0.84 : 0.92, dark ? 0.78 : 0.88);
                cairo_rectangle(cr, x + 4 + cx, y + 4 + cy, 10, 10);
                cairo_fill(cr);
            }
        const auto& item = items[i];
        // The middle frame stands for the animation: index 2 of 5, or index 0 of a still picture.
        // An item without frames shows only the checker.
        if (!item.frames.empty()) drawBitmap(cr, item.frames[item.frames.size() / 2], x + 4, y + 4, cellW - 8, 140);
        // up to eight more frames as a strip
        const std::size_t extra = std::min<std::size_t>(item.frames.size() > 1 ? item.frames.size() - 1 : 0, 8);
        for (std::size_t f = 0; f < extra; ++f) {
            // Spreads the picks evenly over the frames after frame 0. With 25 frames they are 1,
            // 4, 7 and so on up to 22; with 5 frames they are 1, 2, 3 and 4. The index stays below
            // the frame count.
            const std::size_t pick = 1 + f * (item.frames.size() - 1) / extra;
            drawBitmap(cr, item.frames[pick], x + 4 + double(f) * 21, y + 146, 20, 20);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_font_size(cr, 11);
        std::string label = item.label;
        // The limit counts bytes. A longer label becomes 25 bytes and a tilde, 26 again.
        if (label.size() > 26) label = label.substr(0, 25) + "~";
        cairo_move_to(cr, x + 4, y + 182);
        cairo_show_text(cr, label.c_str());
        if (item.frames.size() > 1) {
            cairo_set_font_size(cr, 10);
            cairo_move_to(cr, x + 4, y + 195);
            cairo_show_text(cr, (std::to_string(item.frames.size()) + " frames").c_str());
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    std::string png;
    // Cairo hands over the PNG in pieces, which are collected in memory, so the output is written
    // only once the whole picture has been encoded. The lambda captures nothing because Cairo
    // takes a plain function pointer; the string travels through the closure argument.
    auto sink = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const cairo_status_t status = cairo_surface_write_to_png_stream(s, sink, &png);
    // Released before the status test, so the throw does not leak the surface.
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(out + " cannot be encoded");
    writeOutput(out, png);
}

} // namespace

int runContact(const CommandContext& ctx) {
    if (ctx.args.size() < 2) {
        std::fputs("usage: pondaro-content contact OUTDIR PACK... (a pack may be NAME=FILE,FILE,... for one sheet of "
                   "several)\n",
                   stderr);
        return 2;
    }
    // Each argument is handled on its own: a failure is reported and counted, the remaining sheets
    // are still made, and the exit status turns to 1 at the end.
    int failures = 0;
    for (std::size_t i = 1; i < ctx.args.size(); ++i) {
        std::string arg = ctx.args[i], title;
        std::vector<std::string> files;
        if (auto eq = arg.find('='); eq != std::string::npos) {
            title = arg.substr(0, eq);
            std::string rest = arg.substr(eq + 1);
            // Cuts one file name off the front of the list in each round; what is left after the
            // last comma is added below.
            for (std::size_t p; (p = rest.find(',')) != std::string::npos; rest.erase(0, p + 1))
                files.push_back(rest.substr(0, p));
            if (!rest.empty()) files.push_back(rest);
        } else {
            title = fs::path(arg).stem().string();
            files.push_back(arg);
        }
        // PACK.ani#NAME: every frame of one animation, for a close look at its motion.
        std::string only;
        if (auto hash = files.back().find('#'); files.size() == 1 && hash != std::string::npos) {
            only = files.back().substr(hash + 1);
            files.back().erase(hash);
            // The animation name goes into the title so that this sheet does not overwrite the one
            // of the whole pack: hero.ani#walk gives hero-walk.png. It also replaces a title given
            // before '='.
            title = fs::path(files.back()).stem().string() + "-" + only;
        }
        try {
            std::vector<Item> items;
            for (const auto& f : files) {
                if (!fs::exists(f)) continue; // packs of steps that are not built
                auto more = readItems(f);
                if (!only.empty()) {
                    // Turning each frame into an item of its own gives it a full cell instead of a
                    // thumbnail, labelled "walk #0", "walk #1" and so on.
                    std::vector<Item> frames;
                    for (const auto& item : more)
                        if (item.label == only)
                            for (std::size_t k = 0; k < item.frames.size(); ++k)
                                frames.push_back({only + " #" + std::to_string(k), {item.frames[k]}});
                    more = std::move(frames);
                }
                items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
            }
            // With no pictures found, no sheet is written and nothing is counted as a failure.
            if (items.empty()) continue;
            const std::string out = ctx.args[0] + "/" + title + ".png";
            writeSheet(title, items, out);
            std::printf("%s\n", out.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pondaro-content contact: %s: %s\n", arg.c_str(), e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

} // namespace content
