#include "platform/display/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <map>
#include <vector>
#include <stdexcept>

#include "platform/ErrorHook.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/PixelSink.h"
#include "platform/display/PixelSource.h"
#include "platform/display/Texture.h"
#include "platform/display/TransformedBlit.h"

namespace platform {

namespace {

bool isFinite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Inside the range SDL can take; NaN is not.
bool withinReach(const Rectangle& r) {
    constexpr float k = SdlPainter::kMaxCoordinate;
    return r.left() >= -k && r.right() <= k && r.top() >= -k && r.bottom() <= k;
}

// An object alpha as 0..255; NaN draws nothing.
Uint8 alphaByte(float alpha, uint32_t argb = 0xFF000000u) {
    float k = alpha > 0 ? std::min(alpha, 1.0f) : 0.0f;
    return Uint8(std::lround(float(argb >> 24) * k));
}

// A pixel is covered when its centre is: the edge at v covers pixels from ceil(v - 0.5).
float pixelEdge(float v) { return std::ceil(v - 0.5f); }

// Quarter turns and mirrors that float rounding left a hair off the axes count as exact, so
// that they take the exact paths.
Matrix snapped(Matrix m) {
    const float eps = 1e-6f * std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d)});
    if (std::fabs(m.b) < eps && std::fabs(m.c) < eps) m.b = m.c = 0;
    else if (std::fabs(m.a) < eps && std::fabs(m.d) < eps) m.a = m.d = 0;
    return m;
}

// Rotations on the software renderer allocate a picture of their size; larger ones than this
// many screens go through geometry, which only touches what shows.
constexpr double kMaxRotatedScreens = 4;

// Narrows one axis of a scaled copy to the texels that show in [0, screen): `pos`/`size` are the
// destination span in whole pixels, `first`/`count` the source texels; `flipped` when they run
// backwards. False when nothing shows or SDL could not scale what is left.
bool cropToScreen(float& pos, float& size, int& first, int& count, bool flipped, float screen) {
    constexpr float kMaxScaled = 32767;
    if (pos >= -1 && pos + size <= screen + 1 && size <= kMaxScaled) return true;
    const double per = double(size) / count; // pixels per texel
    const double a = (std::max(double(pos), 0.0) - pos) / per, b = (std::min(double(pos) + size, double(screen)) - pos) / per;
    if (!(b > a)) return false;
    // One texel more on each side keeps what filtering blends in, unless texels are too large.
    int ka = 0, kb = 0;
    for (int margin : {1, 0}) {
        ka = std::max(0, int(std::floor(a)) - margin);
        kb = std::min(count, int(std::ceil(b)) + margin);
        if ((kb - ka) * per <= kMaxScaled) break;
    }
    const float p0 = pixelEdge(float(pos + ka * per)), p1 = pixelEdge(float(pos + kb * per));
    if (!flipped) first += ka;
    else first += count - kb;
    count = kb - ka;
    pos = p0;
    size = p1 - p0;
    if (size <= kMaxScaled) return size > 0;
    // A texel larger than SDL can scale: one alone is a solid block, and only the screen shows.
    if (count != 1) return false;
    pos = std::max(pos, -1.0f);
    size = std::min(p1, screen + 1) - pos;
    return size > 0;
}

} // namespace

// A texture made by one renderer; `renderer` tells whether that renderer still lives.
struct SdlPainter::Handle : GpuCopy {
    SDL_Texture* texture = nullptr;
    LivenessToken::Watch renderer;
    int width = 0, height = 0;
    // Streaming textures of the software renderer are plain memory that can be read back.
    bool streaming = false;
    // The pixels could not be had (a source that failed): nothing is drawn until they change.
    bool failed = false;
    // Headless, for quads drawn on the CPU: the regions drawn so, premultiplied, made when first
    // needed (x0, y0, x1, y1 of the root's texels).
    std::map<std::array<int, 4>, std::vector<uint32_t>> premultiplied;
    // Regions found wholly opaque (or not), for the software renderer: those are copied, not
    // blended, which gives the same pixels several times faster.
    std::map<std::array<int, 4>, bool> opaque;

    ~Handle() override {
        // After the renderer is gone SDL has freed its textures already.
        if (texture && renderer.alive()) SDL_DestroyTexture(texture);
    }
    bool read(int x, int y, int w, int h, uint32_t* out, int stride) const override {
        if (!streaming || !texture || !renderer.alive() || w <= 0 || h <= 0) return false;
        const SDL_Rect r{x, y, w, h};
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, &r, &px, &pitch) != 0) return false;
        for (int row = 0; row < h; ++row)
            std::memcpy(out + size_t(row) * size_t(stride), static_cast<const char*>(px) + size_t(row) * size_t(pitch),
                        size_t(w) * 4);
        SDL_UnlockTexture(texture);
        return true;
    }
    bool opaqueRegion(int x0, int y0, int x1, int y1) {
        auto key = std::array<int, 4>{x0, y0, x1, y1};
        auto it = opaque.find(key);
        if (it != opaque.end()) return it->second;
        bool all = false;
        if (streaming && texture && renderer.alive()) {
            const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
            void* px = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(texture, &r, &px, &pitch) == 0) {
                all = true;
                for (int row = 0; row < r.h && all; ++row) {
                    const auto* p = reinterpret_cast<const uint32_t*>(static_cast<const char*>(px) + size_t(row) * size_t(pitch));
                    uint32_t a = 0xFF000000u;
                    for (int i = 0; i < r.w; ++i) a &= p[i];
                    all = a == 0xFF000000u;
                }
                SDL_UnlockTexture(texture);
            }
        }
        opaque.emplace(key, all);
        return all;
    }
    // The region's texels premultiplied, from the texture itself.
    const std::vector<uint32_t>* premultipliedRegion(int x0, int y0, int x1, int y1) {
        auto key = std::array<int, 4>{x0, y0, x1, y1};
        auto it = premultiplied.find(key);
        if (it != premultiplied.end()) return &it->second;
        std::vector<uint32_t> px(size_t(x1 - x0) * size_t(y1 - y0));
        if (!read(x0, y0, x1 - x0, y1 - y0, px.data(), x1 - x0)) return nullptr;
        TransformedBlit::premultiply(px.data(), px.size());
        return &premultiplied.emplace(key, std::move(px)).first->second;
    }
};

// Decodes a picture straight into a new texture: into the software renderer's own memory, or
// through a band of rows uploaded one after another.
class SdlPainter::UploadSink : public PixelSink {
public:
    UploadSink(SDL_Renderer* renderer, bool streaming) : renderer_(renderer), streaming_(streaming) {}
    ~UploadSink() override {
        if (locked_) SDL_UnlockTexture(texture_);
        if (texture_) SDL_DestroyTexture(texture_);
    }
    bool begin(int width, int height, std::string* error) override {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     streaming_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
        if (!texture_) {
            if (error) *error = std::string("cannot create a texture: ") + SDL_GetError();
            return false;
        }
        width_ = width;
        height_ = height;
        if (streaming_) {
            if (SDL_LockTexture(texture_, nullptr, &locked_, &pitch_) != 0) {
                if (error) *error = std::string("cannot write a texture: ") + SDL_GetError();
                locked_ = nullptr;
                return false;
            }
        } else {
            band_.resize(size_t(width) * size_t(std::min(kBandRows, height)));
        }
        return true;
    }
    uint32_t* rows(int y, int& stride, int& count) override {
        if (locked_) {
            stride = pitch_ / 4;
            count = height_ - y;
            return reinterpret_cast<uint32_t*>(static_cast<char*>(locked_) + size_t(y) * size_t(pitch_));
        }
        stride = width_;
        count = std::min(kBandRows, height_ - y);
        return band_.data();
    }
    void written(int y, int count) override {
        if (locked_) return;
        const SDL_Rect r{0, y, width_, count};
        SDL_UpdateTexture(texture_, &r, band_.data(), width_ * 4);
    }
    // The finished texture, now the caller's.
    SDL_Texture* take() {
        if (locked_) SDL_UnlockTexture(texture_);
        locked_ = nullptr;
        SDL_Texture* t = texture_;
        texture_ = nullptr;
        return t;
    }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    static constexpr int kBandRows = 64;
    SDL_Renderer* renderer_;
    bool streaming_;
    SDL_Texture* texture_ = nullptr;
    void* locked_ = nullptr;
    int pitch_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> band_;
};

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlPainter::SdlPainter(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        std::string err = SDL_GetError();
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = nullptr;
        throw std::runtime_error("cannot make the headless renderer: " + err);
    }
    software_ = true;
    SDL_FillRect(surface_, nullptr, 0xFF000000u);
}

SdlPainter::~SdlPainter() {
    alive_.end();
    if (surface_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

int SdlPainter::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlPainter::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlPainter::beginFrame(uint32_t c) {
    inFrame_ = true;
    resetStacks();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = {0, 0, width(), height()};
    SDL_RenderGetScale(renderer_, &outputScaleX_, &outputScaleY_);
    // The bars around the device screen stay black; the screen takes the stage colour. Without a
    // logical size the screen is the whole output, and there are no bars to clear.
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (w > 0 && h > 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    } else {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    screenW_ = w;
    screenH_ = h;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24);
    if (w > 0 && h > 0) {
        SDL_Rect all{0, 0, w, h};
        SDL_RenderFillRect(renderer_, &all);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::endFrame() {
    inFrame_ = false;
    ++frames_;
    if (surface_) {
        // The surface is the frame; frame() reads it when asked.
        SDL_RenderFlush(renderer_);
        return;
    }
    if (keepLastFrame_) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
            // Read-back is in output pixels, outside the logical scaling.
            int lw = 0, lh = 0;
            SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
            SDL_RenderSetLogicalSize(renderer_, 0, 0);
            SDL_RenderSetViewport(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            Bitmap shot(w, h);
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(), w * 4) == 0) {
                for (auto& p : shot.pixels) p |= 0xFF000000u;
                lastFrame_ = std::move(shot);
            }
            SDL_RenderSetLogicalSize(renderer_, lw, lh);
        }
    }
    SDL_RenderPresent(renderer_);
}

const Bitmap& SdlPainter::frame() const {
    if (!surface_) throw std::logic_error("only the headless painter keeps its frame in memory");
    if (inFrame_) throw std::logic_error("the frame is still being drawn");
    if (!lastFrame_ || readFrame_ != frames_) {
        Bitmap shot(surface_->w, surface_->h);
        for (int y = 0; y < surface_->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(surface_->pixels) +
                                                                size_t(y) * size_t(surface_->pitch));
            uint32_t* out = shot.pixels.data() + size_t(y) * size_t(shot.width);
            for (int x = 0; x < shot.width; ++x) out[x] = row[x] | 0xFF000000u;
        }
        lastFrame_ = std::move(shot);
        readFrame_ = frames_;
    }
    return *lastFrame_;
}

const std::optional<Bitmap>& SdlPainter::lastFrame() const {
    if (surface_ && !inFrame_) frame();
    return lastFrame_;
}

void SdlPainter::savePNG(const std::string& path) const { BitmapIO::savePNG(frame(), path); }

void SdlPainter::clipChanged() {
    clip_ = {0, 0, width(), height()};
    if (!hasClip()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    Rectangle r = projection().transformRect(clipRect());
    // A pixel belongs to the clip when its centre does; a NaN clip holds nothing.
    auto edge = [](float v) { return int(pixelEdge(std::clamp(v, -kMaxCoordinate, kMaxCoordinate))); };
    SDL_Rect c{0, 0, 0, 0};
    if (!std::isnan(r.x) && !std::isnan(r.y) && !std::isnan(r.width) && !std::isnan(r.height)) {
        c.x = edge(r.left());
        c.y = edge(r.top());
        c.w = std::max(0, edge(r.right()) - c.x);
        c.h = std::max(0, edge(r.bottom()) - c.y);
    }
    const int l = std::max(c.x, clip_.x), t = std::max(c.y, clip_.y);
    clip_ = {l, t, std::max(0, std::min(c.x + c.w, clip_.w) - l), std::max(0, std::min(c.y + c.h, clip_.h) - t)};
    if (c.w == 0 || c.h == 0) c = {-1, -1, 1, 1}; // SDL treats an empty clip as none
    SDL_RenderSetClipRect(renderer_, &c);
}

SdlPainter::Handle* SdlPainter::upload(const Texture& texture) {
    Texture::GpuSlot& slot = texture.gpu();
    if (slot.handle && slot.owner == this && slot.version == texture.contentVersion()) {
        auto* h = static_cast<Handle*>(slot.handle.get());
        // A painter made later at the same address must not take a dead renderer's texture.
        if (h->renderer.watches(alive_)) return h->failed ? nullptr : h;
    }
    const Bitmap* bmp = texture.pixels();
    if (!bmp && !texture.source()) return nullptr;
    if (bmp && bmp->empty()) return nullptr;
    auto h = std::make_shared<Handle>();
    h->renderer = alive_.watch();
    h->streaming = software_;
    const Texture& root = texture.root();
    std::string why;
    if (bmp) {
        h->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, bmp->width,
                                       bmp->height);
        if (!h->texture) {
            if (!reportedUploadError_) ErrorHook::report("SdlPainter", std::string("cannot create a texture: ") + SDL_GetError());
            reportedUploadError_ = true;
            return nullptr;
        }
        SDL_UpdateTexture(h->texture, nullptr, bmp->pixels.data(), bmp->width * 4);
        h->width = bmp->width;
        h->height = bmp->height;
    } else {
        // Straight from the source into the texture: no copy of the picture on the way.
        UploadSink sink(renderer_, software_);
        if (!root.decodeInto(sink, &why)) {
            ErrorHook::report("SdlPainter", "cannot show " + root.source()->describe() + ": " + why);
            h->failed = true;
        } else {
            h->width = sink.width();
            h->height = sink.height();
            h->texture = sink.take();
        }
    }
    if (h->texture) SDL_SetTextureBlendMode(h->texture, SDL_BLENDMODE_BLEND);
    slot.handle = h;
    slot.owner = this;
    slot.version = texture.contentVersion();
    root.uploaded();
    return h->failed ? nullptr : h.get();
}

void SdlPainter::geometry(SDL_Texture* t, const Matrix& m, const Rectangle& r, float u0, float v0, float u1, float v1,
                          uint32_t argb) {
    SDL_Color col{Uint8((argb >> 16) & 0xFF), Uint8((argb >> 8) & 0xFF), Uint8(argb & 0xFF), Uint8(argb >> 24)};
    Point p0 = m.transformPoint(r.left(), r.top()), p1 = m.transformPoint(r.right(), r.top());
    Point p2 = m.transformPoint(r.left(), r.bottom()), p3 = m.transformPoint(r.right(), r.bottom());
    SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {u0, v0}},
                       {{p1.x, p1.y}, col, {u1, v0}},
                       {{p2.x, p2.y}, col, {u0, v1}},
                       {{p3.x, p3.y}, col, {u1, v1}}};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
}

void SdlPainter::drawTexture(const Texture& texture, const Matrix& matrix, float alpha) {
    const Uint8 a = alphaByte(alpha);
    if (a == 0) return;
    const Rectangle d = texture.drawRect();
    if (!(d.width > 0) || !(d.height > 0)) return;
    const Matrix m = snapped(matrix.concat(projection()));
    if (!isFinite(m) || !(std::fabs(m.determinant()) > 0)) return;
    const Rectangle bounds = m.transformRect(d);
    if (!withinReach(bounds)) return;
    Handle* handle = upload(texture);
    if (!handle) return;
    texture.markDrawn();
    SDL_Texture* t = handle->texture;
    const int tw = handle->width, th = handle->height;
    // The region's texels, inside the root whatever the region says.
    const Rectangle& reg = texture.region();
    auto texel = [](float v, int hi) { return std::isfinite(v) ? int(std::clamp(std::lround(v), 0L, long(hi))) : 0; };
    const int sx0 = texel(reg.left(), tw), sx1 = std::max(sx0, texel(reg.right(), tw));
    const int sy0 = texel(reg.top(), th), sy1 = std::max(sy0, texel(reg.bottom(), th));
    if (sx1 == sx0 || sy1 == sy0) return;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    SDL_SetTextureScaleMode(t, smoothing_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Headless, rotated and skewed quads are drawn here, after what SDL has queued so far: SDL's
    // filtered rotation is several times slower and its geometry inexact. (Its scaler is faster
    // than this for unrotated quads, so those stay with SDL.)
    auto onCpu = [&] {
        SDL_RenderFlush(renderer_);
        // Only the region's texels, premultiplied: the blit never samples outside them.
        const std::vector<uint32_t>* px = handle->premultipliedRegion(sx0, sy0, sx1, sy1);
        if (!px) return;
        const TransformedBlit::Target target{static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4,
                                             clip_.x, clip_.y, clip_.x + clip_.w, clip_.y + clip_.h};
        const int rw = sx1 - sx0, rh = sy1 - sy0;
        const TransformedBlit::Source source{px->data(), rw, rh, 0, 0, rw - 1, rh - 1};
        const Rectangle local{reg.x - float(sx0), reg.y - float(sy0), reg.width, reg.height};
        TransformedBlit::draw(target, source, m, d, local, uint32_t(std::lround(a * 256.0 / 255.0)), smoothing_);
    };

    if (m.b == 0 && m.c == 0) {
        // Edges on whole pixels: copies are exact and neighbours meet without gaps or overlaps.
        const float x0 = pixelEdge(bounds.left()), x1 = pixelEdge(bounds.right());
        const float y0 = pixelEdge(bounds.top()), y1 = pixelEdge(bounds.bottom());
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        // Exact in output pixels: a window the user enlarged scales every copy.
        const bool exact = int(dst.w) == src.w && int(dst.h) == src.h && outputScaleX_ == 1 && outputScaleY_ == 1;
        if (software_ || exact || !smoothing_) {
            SDL_Rect part = src;
            // SDL's scaler steps in 16.16 fixed point: far off the screen it drifts, past 65535 it
            // gives up. Only the texels that show are handed over.
            if (software_ && (!cropToScreen(dst.x, dst.w, part.x, part.w, m.a < 0, float(screenW_)) ||
                              !cropToScreen(dst.y, dst.h, part.y, part.h, m.d < 0, float(screenH_))))
                return;
            SDL_SetTextureAlphaMod(t, a);
            const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
            if (flip) {
                SDL_RenderCopyExF(renderer_, t, &part, &dst, 0, nullptr, SDL_RendererFlip(flip));
            } else if (software_ && a == 255 && handle->opaqueRegion(part.x, part.y, part.x + part.w, part.y + part.h)) {
                // Blending opaque texels over anything gives the texels: copy them.
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                SDL_RenderCopyF(renderer_, t, &part, &dst);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            } else {
                SDL_RenderCopyF(renderer_, t, &part, &dst);
            }
            return;
        }
    } else if (surface_) {
        onCpu();
        return;
    } else if (software_) {
        // Rotation and scale without skew: the columns of the matrix stand at right angles.
        const double sx = std::hypot(double(m.a), double(m.b)), sy = std::hypot(double(m.c), double(m.d));
        const double w = d.width * sx, h = d.height * sy;
        const bool upright = std::fabs(double(m.a) * m.c + double(m.b) * m.d) <= 1e-4 * sx * sy;
        const double screen = double(std::max(1, screenW_)) * std::max(1, screenH_);
        if (upright && w * h <= kMaxRotatedScreens * screen) {
            SDL_SetTextureAlphaMod(t, a);
            const Point c = m.transformPoint(d.x + d.width / 2, d.y + d.height / 2);
            const SDL_FRect dst{float(c.x - w / 2), float(c.y - h / 2), float(w), float(h)};
            const double angle = std::atan2(double(m.b), double(m.a)) * 180.0 / M_PI;
            SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, nullptr,
                              m.determinant() < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
            return;
        }
    }
    // Filtering blends a texel with its neighbours: keep the samples half a texel inside.
    const float ix = smoothing_ ? std::min(0.5f, src.w / 2.0f) : 0, iy = smoothing_ ? std::min(0.5f, src.h / 2.0f) : 0;
    SDL_SetTextureAlphaMod(t, 255);
    geometry(t, m, d, (sx0 + ix) / float(tw), (sy0 + iy) / float(th), (sx1 - ix) / float(tw), (sy1 - iy) / float(th),
             (uint32_t(a) << 24) | 0xFFFFFFu);
}

void SdlPainter::drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) {
    if (!(w > 0) || !(h > 0)) return;
    const Uint8 a = alphaByte(alpha, argb);
    if (a == 0) return;
    const Matrix m = snapped(matrix.concat(projection()));
    if (!isFinite(m) || !(std::fabs(m.determinant()) > 0)) return;
    const Rectangle local{0, 0, w, h};
    const Rectangle bounds = m.transformRect(local);
    if (!withinReach(bounds)) return;
    if (m.b == 0 && m.c == 0) {
        const float x0 = pixelEdge(bounds.left()), x1 = pixelEdge(bounds.right());
        const float y0 = pixelEdge(bounds.top()), y1 = pixelEdge(bounds.bottom());
        if (x1 <= x0 || y1 <= y0) return;
        SDL_SetRenderDrawColor(renderer_, Uint8((argb >> 16) & 0xFF), Uint8((argb >> 8) & 0xFF), Uint8(argb & 0xFF), a);
        const SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        // An opaque fill blended gives its own colour: fill without blending.
        if (a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_, &r);
        if (a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    geometry(nullptr, m, local, 0, 0, 0, 0, (uint32_t(a) << 24) | (argb & 0xFFFFFFu));
}

} // namespace platform
