/*
 * Decodes pictures from memory or disk into 0xAARRGGBB pixels and writes pictures out as PNG.
 * Decoding first reads only the header, to learn the format and refuse an oversized picture before
 * its pixels take memory. PNG data then goes through libpng, while other formats and PNG encoding
 * are left to an installed codec. The PNG path hands pixels to a PixelSink in bands from the top
 * down: begin once, then rows and written for each band. Unreadable input ends in an ImageError
 * that names the source.
 */
#include "platform/display/BitmapIO.h"

#include "platform/AtomicFile.h"
#include "platform/Storage.h"
#include "platform/display/PixelSink.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

namespace {

// libpng writes B, G, R, A bytes straight into uint32_t storage; only on a little-endian machine
// do they read back as 0xAARRGGBB.
static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// A function-local static is built on first use, so a codec can be installed even while other
// static objects are still being initialised.
BitmapIO::Codec& installedCodec() {
    static BitmapIO::Codec codec;
    return codec;
}

[[noreturn]] void refuse(const std::string& name, const std::string& why) {
    throw ImageError("cannot read image '" + name + "': " + why);
}

// These readers join single bytes, so the address needs no alignment. They check no length;
// callers must know the bytes exist. The bytes 01 2C give 300 through be16 and 11265 through le16.
uint32_t be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }
uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }
uint32_t le24(const unsigned char* p) { return le16(p) | (uint32_t(p[2]) << 16); }

// ---- headers: the size a picture claims, without decoding it

bool jpegSize(const unsigned char* p, size_t n, int64_t& w, int64_t& h) {
    // Starts after the two-byte start marker that header() has already matched, then hops from
    // segment to segment until a frame header gives the size.
    size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return false;
        const unsigned marker = p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so reading one would take picture data
        // for a length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const size_t len = be16(p + i + 2);
        // The length counts its own two bytes, so anything below 2 is damage.
        if (len < 2) return false;
        // Frame headers use the markers C0 to CF, except C4, C8 and CC, which have other meanings
        // and hold no size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker and length come one precision byte, two of height and two of width,
            // so the fields end at offset 9. Height comes before width.
            if (i + 9 > n) return false;
            h = be16(p + i + 5);
            w = be16(p + i + 7);
            return true;
        }
        // A length that points past the end of the file simply ends the loop, and the header
        // counts as damaged.
        i += 2 + len;
    }
    return false;
}

// The logical screen and every image up to the first: SDL_image makes a picture of the first
// image's own size.
bool gifSize(const unsigned char* p, size_t n, int64_t& w, int64_t& h) {
    // Six signature bytes plus the seven of the logical screen descriptor.
    if (n < 13) return false;
    w = le16(p + 6);
    h = le16(p + 8);
    size_t i = 13;
    // The top bit announces a global colour table of 3 * 2^(n + 1) bytes, with n in the low three
    // bits: n = 7 skips 768 bytes.
    if (p[10] & 0x80) i += 3u << ((p[10] & 7) + 1);
    while (i < n) {
        if (p[i] == 0x2C) {
            if (i + 10 > n) return false;
            // Taking the larger of screen and image on each side makes the later size check cover
            // both.
            w = std::max<int64_t>(w, le16(p + i + 5));
            h = std::max<int64_t>(h, le16(p + i + 7));
            return true;
        }
        // Only extension blocks may come before the first image. Anything else, including the end
        // marker of a file without images, fails.
        if (p[i] != 0x21 || i + 2 > n) return false;
        // Past the introducer and label, an extension is a chain of blocks that each begin with
        // their length; a zero length ends it.
        i += 2;
        while (i < n && p[i] != 0) i += 1 + size_t(p[i]);
        ++i;
    }
    return false;
}

bool bmpSize(const unsigned char* p, size_t n, int64_t& w, int64_t& h) {
    if (n < 26) return false;
    const uint32_t dib = le32(p + 14);
    // The old 12-byte header stores unsigned 16-bit sizes; headers of 40 bytes and up store signed
    // 32-bit ones.
    if (dib == 12) {
        w = le16(p + 18);
        h = le16(p + 20);
        return true;
    }
    if (dib < 40 || n < 26) return false;
    w = int32_t(le32(p + 18));
    h = int32_t(le32(p + 22));
    // `h` is 64 bits wide, so even the lowest 32-bit height can be negated without overflow. A
    // negative width is left for checkSize to refuse.
    if (h < 0) h = -h; // top-down rows
    return true;
}

bool webpSize(const unsigned char* p, size_t n, int64_t& w, int64_t& h) {
    // The furthest field read below, the VP8X height, ends at byte 30.
    if (n < 30) return false;
    if (std::memcmp(p + 12, "VP8 ", 4) == 0) {
        // The low 14 bits are the size; the two above them are a scaling hint and are masked off.
        w = le16(p + 26) & 0x3FFF;
        h = le16(p + 28) & 0x3FFF;
        return true;
    }
    if (std::memcmp(p + 12, "VP8L", 4) == 0) {
        // Width and height are packed as two 14-bit fields, each stored minus one, so a stored 0
        // means 1 and 0x3FFF means 16384.
        const uint32_t bits = le32(p + 21);
        w = int64_t(bits & 0x3FFF) + 1;
        h = int64_t((bits >> 14) & 0x3FFF) + 1;
        return true;
    }
    if (std::memcmp(p + 12, "VP8X", 4) == 0) {
        w = int64_t(le24(p + 24)) + 1;
        h = int64_t(le24(p + 27)) + 1;
        return true;
    }
    return false;
}

// ---- PNG through libpng, row by row

struct PngInput {
    const unsigned char* data;
    size_t size;
    size_t pos;
    // A plain array because the text must survive the longjmp out of libpng and be read afterwards
    // by PngReader::message().
    char message[200];
};

// libpng requires that an error handler never return, so this saves the text, cut to fit the
// buffer, and jumps to the setjmp of the step that is running.
void onPngError(png_structp png, png_const_charp msg) {
    auto* in = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(in->message, sizeof in->message, "%s", msg ? msg : "damaged picture");
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints to stderr; a warning does not stop the picture
// from loading.
void onPngWarning(png_structp, png_const_charp) {}

void onPngRead(png_structp png, png_bytep out, size_t n) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // `pos` never passes `size`, so this subtraction can't wrap, whereas pos + n could. png_error
    // does not return, so the copy runs only with enough bytes.
    if (n > in->size - in->pos) png_error(png, "the file is cut short");
    std::memcpy(out, in->data + in->pos, n);
    in->pos += n;
}

// libpng reports errors by longjmp: the three steps below hold no object with a destructor.
struct PngInfo {
    png_uint_32 width = 0, height = 0;
    int passes = 1;
};

bool pngReadHeader(png_structp png, png_infop info, PngInfo& out) {
    // Each step sets its own jump point, because a jmp_buf is valid only while the function that
    // called setjmp is still active.
    if (setjmp(png_jmpbuf(png))) return false;
    // Set before png_read_info, so that a header with oversized sides fails while it is being
    // read.
    png_set_user_limits(png, BitmapIO::kMaxSide, BitmapIO::kMaxSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    // Two sides within the limit can still multiply to too many pixels; the 64-bit product can't
    // overflow.
    if (uint64_t(w) * h > uint64_t(BitmapIO::kMaxPixels)) png_error(png, "too many pixels");
    // To 8-bit BGRA bytes, which little-endian words read as 0xAARRGGBB.
    png_set_expand(png);
    png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Adds an opaque alpha byte to pictures that have no alpha; those that do are left as they
    // are.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Must come before png_read_update_info. The result is 7 for an interlaced picture and 1
    // otherwise.
    out.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are decoded directly into pixel storage of four bytes each, so any other row length
    // would write past it or leave gaps.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
    out.width = w;
    out.height = h;
    return true;
}

// May be called again for the next band, since libpng remembers its row. Each pointer must have
// room for a full row of pixels.
bool pngReadRows(png_structp png, png_bytepp rows, png_uint_32 count) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_rows(png, rows, nullptr, count);
    return true;
}

// Reads what follows the pixels, so a file cut off after its last row is still refused.
bool pngReadEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

// Owns the libpng structs and frees them when decodePng returns or throws. libpng keeps a pointer
// to in_, so the object must stay where it is, hence no copying.
class PngReader {
public:
    explicit PngReader(const std::string& bytes)
        : in_{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in_, onPngError, onPngWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (png_ && info_) png_set_read_fn(png_, &in_, onPngRead);
    }
    ~PngReader() {
        if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ready() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    std::string message() const { return in_.message[0] ? in_.message : "damaged picture"; }

private:
    PngInput in_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// A failure partway throws after some bands may already have reached the sink, so a sink must cope
// with never being finished.
void decodePng(const std::string& bytes, const std::string& name, PixelSink& sink) {
    PngReader r(bytes);
    if (!r.ready()) refuse(name, "out of memory");
    PngInfo info;
    if (!pngReadHeader(r.png(), r.info(), info)) refuse(name, r.message());
    const int w = int(info.width), h = int(info.height);
    BitmapIO::checkSize(w, h, name);
    std::string why;
    if (!sink.begin(w, h, &why)) refuse(name, why);
    std::vector<png_bytep> rows;
    if (info.passes > 1) {
        // Interlaced: every pass revisits every row, so the rows are kept whole first.
        Bitmap whole(w, h);
        rows.resize(size_t(h));
        for (int y = 0; y < h; ++y) rows[size_t(y)] = reinterpret_cast<png_bytep>(whole.pixels.data() + size_t(y) * w);
        for (int pass = 0; pass < info.passes; ++pass)
            if (!pngReadRows(r.png(), rows.data(), png_uint_32(h))) refuse(name, r.message());
        for (int y = 0; y < h;) {
            int stride = 0, count = 0;
            uint32_t* dst = sink.rows(y, stride, count);
            // The sink proposes the band's height. At least 1 ensures progress, and the upper
            // limit stops at the last row: at row 96 of 100, a band of 16 becomes 4.
            count = std::clamp(count, 1, h - y);
            // `stride` counts pixels, not bytes, and may exceed the width, so rows are copied one
            // at a time.
            for (int i = 0; i < count; ++i)
                std::copy_n(whole.pixels.data() + size_t(y + i) * w, w, dst + size_t(i) * size_t(stride));
            sink.written(y, count);
            y += count;
        }
    } else {
        for (int y = 0; y < h;) {
            int stride = 0, count = 0;
            uint32_t* dst = sink.rows(y, stride, count);
            count = std::clamp(count, 1, h - y);
            rows.resize(size_t(count));
            // Without interlacing, libpng decodes straight into the sink's own memory and no
            // second copy of the picture is needed.
            for (int i = 0; i < count; ++i)
                rows[size_t(i)] = reinterpret_cast<png_bytep>(dst + size_t(i) * size_t(stride));
            if (!pngReadRows(r.png(), rows.data(), png_uint_32(count))) refuse(name, r.message());
            sink.written(y, count);
            y += count;
        }
    }
    if (!pngReadEnd(r.png())) refuse(name, r.message());
}

} // namespace

void BitmapIO::installCodec(Codec codec) { installedCodec() = std::move(codec); }

// Each side is tested before the product, so the multiplication sees only values already within
// kMaxSide.
void BitmapIO::checkSize(int64_t w, int64_t h, const std::string& name) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        refuse(name, "size " + std::to_string(w) + "x" + std::to_string(h) + " out of range (at most " +
                         std::to_string(kMaxSide) + " a side and " + std::to_string(kMaxPixels) + " pixels)");
}

BitmapIO::Header BitmapIO::header(const std::string& bytes, const std::string& name) {
    if (bytes.empty()) refuse(name, "the file is empty");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    Header out;
    int64_t w = 0, h = 0;
    bool known = false;
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) {
        out.format = "PNG";
        // IHDR must be the first chunk: its type is at byte 12, width at 16 and height at 20, so
        // 24 bytes are needed.
        if (n < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) refuse(name, "the PNG header is damaged");
        w = be32(p + 16);
        h = be32(p + 20);
        known = true;
    } else if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        out.format = "JPEG";
        known = jpegSize(p, n, w, h);
    } else if (n >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) {
        out.format = "GIF";
        known = gifSize(p, n, w, h);
    } else if (n >= 2 && p[0] == 'B' && p[1] == 'M') {
        out.format = "BMP";
        known = bmpSize(p, n, w, h);
    } else if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0) {
        out.format = "WebP";
        known = webpSize(p, n, w, h);
    } else {
        refuse(name, "not a PNG, JPEG, GIF, BMP or WebP picture");
    }
    // Reached when the signature matched but the size could not be found, so the message can name
    // the format.
    if (!known) refuse(name, std::string("the ") + out.format + " header is damaged or cut short");
    checkSize(w, h, name);
    out.width = int(w);
    out.height = int(h);
    return out;
}

std::string BitmapIO::readFile(const std::string& path) {
    std::string why;
    // The byte limit goes to the read itself, so an oversized file is refused there and not by the
    // decoder.
    auto bytes = Storage::readFile(path, &why, kMaxFileBytes);
    if (!bytes) refuse(path, why);
    return std::move(*bytes);
}

Bitmap BitmapIO::load(const std::string& path) { return decode(readFile(path), path); }

// If decoding throws, the partly filled bitmap is discarded, so a caller gets a whole picture or
// none.
Bitmap BitmapIO::decode(const std::string& bytes, const std::string& sourceName) {
    Bitmap out;
    BitmapSink sink(out);
    decodeInto(bytes, sourceName, sink);
    return out;
}

void BitmapIO::decodeInto(const std::string& bytes, const std::string& sourceName, PixelSink& sink) {
    // Runs for every format, so an installed decoder is called only for a picture whose claimed
    // size has passed checkSize.
    const Header h = header(bytes, sourceName);
    if (std::strcmp(h.format, "PNG") == 0) {
        decodePng(bytes, sourceName, sink);
        return;
    }
    const auto& decode = installedCodec().decodeOther;
    if (!decode)
        refuse(sourceName, std::string("no decoder for ") + h.format + " installed (this program reads PNG only)");
    decode(bytes, sourceName, sink);
}

std::string BitmapIO::encodePNG(const Bitmap& bitmap, const std::string& sourceName) {
    // The pixel count must match the sides as well, so the encoder can index width * height pixels
    // without checking.
    if (bitmap.empty() || bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height))
        throw ImageError("cannot write image '" + sourceName + "': the picture is empty");
    const auto& encode = installedCodec().encodePNG;
    if (!encode) throw ImageError("cannot write image '" + sourceName + "': no PNG encoder installed");
    return encode(bitmap, sourceName);
}

void BitmapIO::savePNG(const Bitmap& bitmap, const std::string& path) {
    // Encoding comes first, so a picture that can't be encoded fails before the file at `path` is
    // touched.
    std::string bytes = encodePNG(bitmap, path);
    AtomicFile::Options options;
    options.makeFolders = false; // a mistyped folder is the user's to fix, not ours to make
    std::string why;
    if (!AtomicFile::write(path, bytes, options, &why)) throw ImageError(why);
}

} // namespace platform
