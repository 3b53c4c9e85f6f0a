/*
 * Turns SVG text into straight-alpha RGBA bytes, with librsvg parsing and drawing and cairo
 * holding the picture. renderSvg checks its input, loads the document, draws it on a cairo surface
 * and then converts the pixels. Library objects sit in unique_ptrs with matching deleters, so a
 * throw at any stage still releases them.
 */
#include "Svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>
#include <stdexcept>

namespace content {

namespace {

// Bounds memory: 8192 x 8192 at 4 bytes a pixel is 256 MiB, needed once for the surface and again
// for the result.
constexpr int kMaxSide = 8192;

// Copies the message before g_clear_error frees it. That call also resets err to null, as GLib
// expects before err is passed on again.
std::string takeError(GError*& err, const char* fallback) {
    std::string text = err && err->message ? err->message : fallback;
    g_clear_error(&err);
    return text;
}

struct HandleFree {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

} // namespace

Rgba renderSvg(const std::string& svgText, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        throw std::runtime_error("SVG size " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is out of range (1 to " + std::to_string(kMaxSide) + ")");
    if (svgText.empty()) throw std::runtime_error("SVG text is empty");

    GError* err = nullptr;
    std::unique_ptr<RsvgHandle, HandleFree> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svgText.data()), gsize(svgText.size()), &err));
    if (!handle) throw std::runtime_error("SVG cannot be read: " + takeError(err, "unknown reason"));

    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports failure through the surface's status, not by returning null, so a pointer test
    // would miss it.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("SVG surface cannot be made: " +
                                 std::string(cairo_status_to_string(cairo_surface_status(surface.get()))));
    {
        // Scoped so that the context is gone before the pixels are read.
        std::unique_ptr<cairo_t, CairoFree> cr(cairo_create(surface.get()));
        RsvgRectangle viewport{0, 0, double(width), double(height)};
        if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &err))
            throw std::runtime_error("SVG cannot be drawn: " + takeError(err, "unknown reason"));
        // A cairo context keeps its first error, so one check after drawing covers all the steps.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("SVG cannot be drawn: " +
                                     std::string(cairo_status_to_string(cairo_status(cr.get()))));
    }
    // Finishes any pending drawing; direct access to the pixels needs this first.
    cairo_surface_flush(surface.get());

    // Cairo holds premultiplied native-endian ARGB words; we hand out straight RGBA bytes.
    Rgba out;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows are found through cairo's own stride, which need not equal width * 4.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        std::uint8_t* o = out.pixels.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x, o += 4) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes the premultiplication with rounding: alpha 128 and red 64 give (16320 + 64) /
            // 128 = 128. Alpha 0 would divide by zero and 255 changes nothing, so both skip this.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            o[0] = std::uint8_t(r > 255 ? 255 : r);
            o[1] = std::uint8_t(g > 255 ? 255 : g);
            o[2] = std::uint8_t(b > 255 ? 255 : b);
            o[3] = std::uint8_t(a);
        }
    }
    return out;
}

} // namespace content

// fontconfig, under librsvg's text, keeps its caches until exit by design; the leak checker of
// the sanitizer build should not fail the content tool for that.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its unmangled name and reads one pattern per line.
    return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz\n";
}
