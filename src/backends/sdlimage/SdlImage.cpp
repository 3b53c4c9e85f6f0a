/*
 * Gives BitmapIO a codec made of two functions over SDL_image. Decoding loads the whole picture
 * into a surface, brings it to ARGB8888 and copies it into the sink in groups of rows whose size
 * the sink proposes. Encoding lays a surface over the bitmap's own pixels and gathers the PNG in a
 * string. Failures found here are thrown as ImageError with the picture's name.
 */
#include "backends/sdlimage/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/display/BitmapIO.h"
#include "platform/display/PixelSink.h"

namespace platform {

namespace {

// Lets SurfacePtr free a surface on every way out, including the throws below.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// SDL gives an empty string when no error was set, so a general text takes its place.
std::string sdlError() {
    const char* e = IMG_GetError();
    return e && *e ? e : "unknown image error";
}

[[noreturn]] void refuse(const std::string& name, const std::string& why) {
    throw ImageError("cannot read image '" + name + "': " + why);
}

// The formats beyond PNG, whole.
void decodeWithSdl(const std::string& bytes, const std::string& name, PixelSink& sink) {
    // The reader works on the caller's bytes without copying them. The 1 in the next call makes
    // the loader close it, also on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) refuse(name, SDL_GetError());
    SurfacePtr src(IMG_Load_RW(rw, 1));
    if (!src) refuse(name, sdlError());
    // Checked before the conversion and the sink, so that a picture of unacceptable size costs no
    // further memory.
    BitmapIO::checkSize(src->w, src->h, name);
    // ARGB8888 is a packed 32-bit format: each pixel reads as 0xAARRGGBB, as the sink wants.
    SurfacePtr conv;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        conv.reset(SDL_ConvertSurfaceFormat(src.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!conv) throw ImageError("cannot convert image '" + name + "': " + std::string(SDL_GetError()));
        // The unconverted picture is let go early, so that two copies are not held while the sink
        // fills.
        src.reset();
    }
    SDL_Surface* s = conv ? conv.get() : src.get();
    std::string why;
    if (!sink.begin(s->w, s->h, &why)) refuse(name, why);
    if (SDL_LockSurface(s) != 0) refuse(name, SDL_GetError());
    for (int y = 0; y < s->h;) {
        int stride = 0, count = 0;
        uint32_t* dst = sink.rows(y, stride, count);
        // Keeps the group inside the picture and the loop moving: at row 96 of 100 an offer of 16
        // rows becomes 4, and an offer of 0 becomes 1.
        count = std::clamp(count, 1, s->h - y);
        // The stride counts pixels, while the surface's pitch counts bytes and may include
        // padding, so rows are copied one by one.
        for (int i = 0; i < count; ++i)
            std::memcpy(dst + size_t(i) * size_t(stride),
                        static_cast<const uint8_t*>(s->pixels) + size_t(y + i) * size_t(s->pitch), size_t(s->w) * 4);
        sink.written(y, count);
        y += count;
    }
    SDL_UnlockSurface(s);
}

std::string encodeWithSdl(const Bitmap& bitmap, const std::string& sourceName) {
    // The surface borrows the bitmap's pixels, which must outlive it. The pitch of width * 4
    // requires rows without gaps.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(bitmap.pixels.data()), bitmap.width,
                                                    bitmap.height, 32, bitmap.width * 4, SDL_PIXELFORMAT_ARGB8888));
    if (!s) throw ImageError("cannot write image '" + sourceName + "': " + std::string(SDL_GetError()));
    // The encoder does not report short writes to a file, so it writes into memory and the
    // file is written whole afterwards.
    std::string out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) throw ImageError("cannot write image '" + sourceName + "': " + std::string(SDL_GetError()));
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
        // Appending only: the position is always the end.
        return whence == RW_SEEK_SET ? -1 : Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // The result counts items, not bytes: 10 items of 4 bytes append 40 bytes and return 10.
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * num);
        return num;
    };
    // Frees only the reader structure; the string belongs to the function and is still to be
    // returned.
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    if (IMG_SavePNG_RW(s.get(), rw, 1) != 0) throw ImageError("cannot write image '" + sourceName + "': " + sdlError());
    if (out.empty()) throw ImageError("cannot write image '" + sourceName + "': the encoder gave no bytes");
    return out;
}

} // namespace

void installSdlImage() {
    BitmapIO::Codec codec;
    codec.decodeOther = decodeWithSdl;
    codec.encodePNG = encodeWithSdl;
    BitmapIO::installCodec(std::move(codec));
}

} // namespace platform
