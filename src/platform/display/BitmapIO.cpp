#include "platform/display/BitmapIO.h"

#include "platform/AtomicFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::string sdlError() {
    const char* e = IMG_GetError();
    return e && *e ? e : "unknown image error";
}

Bitmap fromSurface(SDL_Surface* raw, const std::string& name) {
    SurfacePtr src(raw);
    if (!src) throw ImageError("cannot read image '" + name + "': " + sdlError());
    if (src->w <= 0 || src->h <= 0 || src->w > BitmapIO::kMaxSide || src->h > BitmapIO::kMaxSide)
        throw ImageError("cannot read image '" + name + "': size " + std::to_string(src->w) + "x" +
                         std::to_string(src->h) + " out of range");
    // ARGB8888 is a packed 32-bit format: each pixel reads as 0xAARRGGBB, as Bitmap wants.
    SurfacePtr conv(SDL_ConvertSurfaceFormat(src.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!conv) throw ImageError("cannot convert image '" + name + "': " + std::string(SDL_GetError()));
    Bitmap bmp(conv->w, conv->h);
    if (SDL_LockSurface(conv.get()) != 0)
        throw ImageError("cannot read image '" + name + "': " + std::string(SDL_GetError()));
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(&bmp.pixels[size_t(y) * bmp.width], static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch,
                    size_t(bmp.width) * 4);
    SDL_UnlockSurface(conv.get());
    return bmp;
}

} // namespace

Bitmap BitmapIO::load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw ImageError("cannot read image '" + path + "': no such file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImageError("cannot read image '" + path + "': cannot open the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return decode(ss.str(), path);
}

Bitmap BitmapIO::decode(const std::string& bytes, const std::string& sourceName) {
    if (bytes.empty()) throw ImageError("cannot read image '" + sourceName + "': the file is empty");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) throw ImageError("cannot read image '" + sourceName + "': " + std::string(SDL_GetError()));
    return fromSurface(IMG_Load_RW(rw, 1), sourceName);
}

std::string BitmapIO::encodePNG(const Bitmap& bitmap, const std::string& sourceName) {
    if (bitmap.empty() || bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height))
        throw ImageError("cannot write image '" + sourceName + "': the picture is empty");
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
    rw->size = [](SDL_RWops* c) -> Sint64 { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* c, Sint64, int whence) -> Sint64 {
        // Appending only: the position is always the end.
        return whence == RW_SEEK_SET ? -1 : Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * num);
        return num;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    if (IMG_SavePNG_RW(s.get(), rw, 1) != 0) throw ImageError("cannot write image '" + sourceName + "': " + sdlError());
    if (out.empty()) throw ImageError("cannot write image '" + sourceName + "': the encoder gave no bytes");
    return out;
}

void BitmapIO::savePNG(const Bitmap& bitmap, const std::string& path) {
    std::string bytes = encodePNG(bitmap, path);
    AtomicFile::Options options;
    options.makeFolders = false; // a mistyped folder is the user's to fix, not ours to make
    std::string why;
    if (!AtomicFile::write(path, bytes, options, &why)) throw ImageError(why);
}

} // namespace platform
