#include "backends/sdl/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/ErrorHook.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/DisplaySurface.h"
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
    if (std::fabs(m.b) < eps && std::fabs(m.c) < eps)
        m.b = m.c = 0;
    else if (std::fabs(m.a) < eps && std::fabs(m.d) < eps)
        m.a = m.d = 0;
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
    // A copy a little beyond the screen (a shaking backdrop) stays whole, so that it is the same
    // copy every frame and its scaled picture can be kept.
    const float slack = std::max(1.0f, std::floor(screen / 8));
    if (pos >= -slack && pos + size <= screen + slack && size <= kMaxScaled) return true;
    const double per = double(size) / count; // pixels per texel
    const double a = (std::max(double(pos), 0.0) - pos) / per,
                 b = (std::min(double(pos) + size, double(screen)) - pos) / per;
    if (!(b > a)) return false;
    // One texel more on each side keeps what filtering blends in, unless texels are too large.
    int ka = 0, kb = 0;
    for (int margin : {1, 0}) {
        ka = std::max(0, int(std::floor(a)) - margin);
        kb = std::min(count, int(std::ceil(b)) + margin);
        if ((kb - ka) * per <= kMaxScaled) break;
    }
    const float p0 = pixelEdge(float(pos + ka * per)), p1 = pixelEdge(float(pos + kb * per));
    if (!flipped)
        first += ka;
    else
        first += count - kb;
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
                    const auto* p =
                        reinterpret_cast<const uint32_t*>(static_cast<const char*>(px) + size_t(row) * size_t(pitch));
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
        texture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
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

SdlPainter* SdlPainter::headlessOf(DisplayKit& kit) {
    if (kit.window() || !kit.surface()) return nullptr;
    return dynamic_cast<SdlPainter*>(&kit.surface()->painter());
}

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
    dropScaledCopies();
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

void SdlPainter::setReuseRepeatedDraws(bool reuse) {
    reuse_ = reuse;
    lastDraws_.clear();
    surfaceIsLast_ = false;
}

void SdlPainter::setScaledCopyBudget(size_t bytes) {
    scaledBudget_ = bytes;
    dropScaledCopies();
}

SdlPainter::ScaledList::iterator SdlPainter::eraseScaledCopy(ScaledList::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    scaledBytes_ -= it->second.bytes;
    scaledIndex_.erase(it->first);
    return scaled_.erase(it);
}

void SdlPainter::dropScaledCopies() {
    for (auto& [key, copy] : scaled_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    scaled_.clear();
    scaledIndex_.clear();
    scaledBytes_ = 0;
}

SDL_Rect SdlPainter::writableRect(const int* own) const {
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    SDL_Rect clip = view;
    if (own) {
        const SDL_Rect c{own[0] + view.x, own[1] + view.y, own[2], own[3]};
        if (!SDL_IntersectRect(&view, &c, &clip)) return {0, 0, 0, 0};
    }
    const SDL_Rect all{0, 0, surface_->w, surface_->h};
    SDL_Rect in{0, 0, 0, 0};
    if (!SDL_IntersectRect(&clip, &all, &in)) return {0, 0, 0, 0};
    return in;
}

bool SdlPainter::scalesWhole(const SDL_Rect& dst, const int* own) const {
    // SDL's software renderer scales a copy reaching beyond its surface into a picture of its
    // own, then blits that; one inside the surface it scales straight to the clip, stepping
    // differently where the clip cuts it.
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    const SDL_Rect at{view.x + dst.x, view.y + dst.y, dst.w, dst.h};
    if (at.x < 0 || at.y < 0 || at.x + at.w > surface_->w || at.y + at.h > surface_->h) return true;
    const SDL_Rect clip = writableRect(own);
    return at.x >= clip.x && at.y >= clip.y && at.x + at.w <= clip.x + clip.w && at.y + at.h <= clip.y + clip.h;
}

bool SdlPainter::blendOnCpu(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& at, uint8_t alpha) {
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    const SDL_Rect to{view.x + at.x, view.y + at.y, at.w, at.h},
        clip = writableRect(appliedClipped_ ? appliedClip_ : nullptr);
    SDL_Rect shown{0, 0, 0, 0};
    if (!SDL_IntersectRect(&to, &clip, &shown)) return true; // nothing of it shows
    void* px = nullptr;
    int pitch = 0;
    // Locking a texture runs what SDL has queued that uses it; the rest must be done first too.
    SDL_RenderFlush(renderer_);
    if (SDL_LockTexture(texture, nullptr, &px, &pitch) != 0) return false;
    const int stride = surface_->pitch / 4, texelStride = pitch / 4;
    const auto* texels = static_cast<const uint32_t*>(px) + size_t(src.y + shown.y - to.y) * size_t(texelStride) +
                         (src.x + shown.x - to.x);
    auto* frame = static_cast<uint32_t*>(surface_->pixels) + size_t(shown.y) * size_t(stride) + shown.x;
    TransformedBlit::blendCopy(frame, stride, texels, texelStride, shown.w, shown.h, alpha);
    SDL_UnlockTexture(texture);
    return true;
}

SDL_Texture* SdlPainter::scaledCopy(const std::shared_ptr<void>& upload, const SDL_Rect& part, int w, int h, bool now) {
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (w <= 0 || h <= 0 || bytes > scaledBudget_ / 4 * 3) return nullptr;
    const ScaledKey key{reinterpret_cast<intptr_t>(upload.get()), part.x, part.y, part.w, part.h, w, h};
    if (auto it = scaledIndex_.find(key); it != scaledIndex_.end()) {
        if (!it->second->second.upload.expired()) {
            scaled_.splice(scaled_.begin(), scaled_, it->second);
            return it->second->second.texture;
        }
        eraseScaledCopy(it->second); // another upload at the address of one that is gone
    }
    // Kept from its second time on: a copy scaled differently every frame (a text growing, a
    // fruit shrinking) would cost a picture a frame for nothing.
    if (!now && std::find(seenScaled_.begin(), seenScaled_.end(), key) == seenScaled_.end()) {
        seenScaled_[seenNext_++ % seenScaled_.size()] = key;
        return nullptr;
    }
    auto* handle = static_cast<Handle*>(upload.get());
    if (!handle->streaming || !handle->texture) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!copy) return nullptr;
    void *from = nullptr, *to = nullptr;
    int fromPitch = 0, toPitch = 0;
    bool made = false;
    if (SDL_LockTexture(handle->texture, nullptr, &from, &fromPitch) == 0) {
        if (SDL_LockTexture(copy, nullptr, &to, &toPitch) == 0) {
            SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(from, handle->width, handle->height, 32, fromPitch,
                                                                  SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, toPitch, SDL_PIXELFORMAT_ARGB8888);
            // The scaler SDL itself runs for a linear copy, into the picture it then blends.
            made = src && dst && SDL_SoftStretchLinear(src, &part, dst, nullptr) == 0;
            SDL_FreeSurface(src);
            SDL_FreeSurface(dst);
            SDL_UnlockTexture(copy);
        }
        SDL_UnlockTexture(handle->texture);
    }
    if (!made) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    while (!scaled_.empty() && scaledBytes_ + bytes > scaledBudget_) eraseScaledCopy(std::prev(scaled_.end()));
    scaled_.push_front({key, ScaledCopy{upload, copy, bytes}});
    scaledIndex_[key] = scaled_.begin();
    scaledBytes_ += bytes;
    return copy;
}

void SdlPainter::beginFrame(uint32_t c) {
    inFrame_ = true;
    resetStacks();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = appliedClipped_ = false;
    clip_ = {0, 0, width(), height()};
    SDL_RenderGetScale(renderer_, &outputScaleX_, &outputScaleY_);
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    // Without a logical size the screen is the whole output, and there are no bars to clear.
    bars_ = w > 0 && h > 0;
    if (!bars_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    screenW_ = w;
    screenH_ = h;
    clearArgb_ = c;
    counts_ = {};
    draws_.clear();
    recording_ = surface_ && reuse_;
    if (recording_) {
        frameKey_ = {c, w, h, outputScaleX_, outputScaleY_};
        // Another screen size or colour: nothing of the last frame carries over.
        if (!(frameKey_ == lastFrameKey_)) surfaceIsLast_ = false;
        return;
    }
    clearScreen();
}

void SdlPainter::clearScreen(const int* limit) {
    SDL_Rect all{0, 0, screenW_, screenH_};
    if (limit) {
        all = {limit[0], limit[1], limit[2] - limit[0], limit[3] - limit[1]};
        SDL_RenderSetClipRect(renderer_, &all);
        appliedClipped_ = true;
        std::copy(limit, limit + 4, appliedClip_);
        appliedClip_[2] = all.w; // the renderer's clip is x, y, w, h
        appliedClip_[3] = all.h;
    } else if (bars_) {
        // The bars around the device screen stay black; the screen takes the stage colour.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    const uint32_t c = clearArgb_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24);
    if (all.w > 0 && all.h > 0) SDL_RenderFillRect(renderer_, &all);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool SdlPainter::Draw::operator==(const Draw& o) const {
    return upload == o.upload && m == o.m && local == o.local && region == o.region && argb == o.argb &&
           alpha == o.alpha && smoothing == o.smoothing && clipped == o.clipped &&
           std::equal(std::begin(clip), std::end(clip), std::begin(o.clip)) &&
           std::equal(std::begin(cpuClip), std::end(cpuClip), std::begin(o.cpuClip));
}

void SdlPainter::submit(Draw&& d) {
    d.clipped = clipped_;
    if (clipped_) std::copy(std::begin(clipRect_), std::end(clipRect_), std::begin(d.clip));
    d.cpuClip[0] = clip_.x;
    d.cpuClip[1] = clip_.y;
    d.cpuClip[2] = clip_.w;
    d.cpuClip[3] = clip_.h;
    if (recording_) {
        measure(d);
        draws_.push_back(std::move(d));
        return;
    }
    execute(d);
    ++counts_.drawn;
}

void SdlPainter::measure(Draw& d) const {
    const Rectangle b = d.m.transformRect(d.local);
    // A pixel of margin on each side for rounding and filtering.
    const int x0 = std::max(d.cpuClip[0], int(std::floor(b.left())) - 1);
    const int y0 = std::max(d.cpuClip[1], int(std::floor(b.top())) - 1);
    const int x1 = std::min(d.cpuClip[0] + d.cpuClip[2], int(std::ceil(b.right())) + 1);
    const int y1 = std::min(d.cpuClip[1] + d.cpuClip[3], int(std::ceil(b.bottom())) + 1);
    d.box[0] = x0;
    d.box[1] = y0;
    d.box[2] = std::max(x0, x1);
    d.box[3] = std::max(y0, y1);
    const bool axisAligned = d.m.b == 0 && d.m.c == 0;
    if (!d.upload) {
        // Filled rectangles cut exactly; SDL's geometry is left whole.
        d.cuttable = axisAligned;
        return;
    }
    if (!axisAligned) {
        d.cuttable = true; // drawn on the CPU, pixel by pixel
        return;
    }
    // Unscaled, unmirrored copies cut exactly; SDL's scaler steps differently from a cut edge.
    // The texture's size from its upload: the decoded bitmap may be gone by now.
    const auto* up = static_cast<const Handle*>(d.upload.get());
    const int tw = up->width, th = up->height;
    auto texel = [](float v, int hi) { return std::isfinite(v) ? int(std::clamp(std::lround(v), 0L, long(hi))) : 0; };
    const int sx0 = texel(d.region.left(), tw), sx1 = std::max(sx0, texel(d.region.right(), tw));
    const int sy0 = texel(d.region.top(), th), sy1 = std::max(sy0, texel(d.region.bottom(), th));
    const float w = pixelEdge(b.right()) - pixelEdge(b.left()), h = pixelEdge(b.bottom()) - pixelEdge(b.top());
    d.cuttable = d.m.a > 0 && d.m.d > 0 && int(w) == sx1 - sx0 && int(h) == sy1 - sy0;
}

namespace {

using Box = std::array<int, 4>; // x0, y0, x1, y1

bool emptyBox(const Box& b) { return b[2] <= b[0] || b[3] <= b[1]; }
bool meets(const Box& a, const Box& b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }
bool holds(const Box& a, const Box& b) { return a[0] <= b[0] && a[1] <= b[1] && a[2] >= b[2] && a[3] >= b[3]; }
Box joined(const Box& a, const Box& b) {
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}
long long area(const Box& b) { return emptyBox(b) ? 0 : (long long)(b[2] - b[0]) * (b[3] - b[1]); }

// Joins boxes that overlap until none do; past `most` boxes, all become one.
void mergeBoxes(std::vector<Box>& boxes, size_t most) {
    bool again = true;
    while (again) {
        again = false;
        for (size_t i = 0; i < boxes.size() && !again; ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (meets(boxes[i], boxes[j])) {
                    boxes[i] = joined(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + long(j));
                    again = true;
                    break;
                }
    }
    if (boxes.size() > most) {
        Box all = boxes[0];
        for (const Box& b : boxes) all = joined(all, b);
        boxes = {all};
    }
}

} // namespace

void SdlPainter::drawChanges() {
    const Box screen{0, 0, screenW_, screenH_};
    const size_t n = draws_.size();
    const auto& was = lastDraws_;
    const auto& is = draws_;
    size_t same = 0; // the leading draws both frames share
    if (surfaceIsLast_)
        while (same < n && same < was.size() && was[same] == is[same]) ++same;
    const size_t pixels = size_t(surface_->pitch / 4) * size_t(surface_->h);
    if (!surfaceIsLast_ || kept_.size() != pixels) keptCount_ = 0;
    if (keptCount_ > same) keptCount_ = 0; // the copy shows a draw that changed
    // Everything again: from the kept copy where it holds, the copy renewed up to what repeats.
    auto everything = [&] {
        size_t from = 0;
        if (keptCount_ > 0) {
            std::memcpy(surface_->pixels, kept_.data(), pixels * 4);
            from = keptCount_;
        } else {
            clearScreen();
        }
        for (size_t k = from; k < n; ++k) {
            if (k == same && same > from) {
                SDL_RenderFlush(renderer_);
                kept_.resize(pixels);
                std::memcpy(kept_.data(), surface_->pixels, pixels * 4);
                keptCount_ = same;
            }
            execute(is[k]);
        }
        if (same == n && same > from) {
            SDL_RenderFlush(renderer_);
            kept_.resize(pixels);
            std::memcpy(kept_.data(), surface_->pixels, pixels * 4);
            keptCount_ = same;
        }
        counts_.drawn = n - from;
        counts_.reused = from;
        counts_.pixels = size_t(area(screen));
    };
    SDL_RenderFlush(renderer_);
    if (!surfaceIsLast_ || (keptCount_ == 0 && same > 0)) {
        everything();
        return;
    }
    std::vector<Box> dirty;
    auto mark = [&](const Draw& d) {
        const Box b{std::max(d.box[0], 0), std::max(d.box[1], 0), std::min(d.box[2], screen[2]),
                    std::min(d.box[3], screen[3])};
        if (!emptyBox(b)) dirty.push_back(b);
    };
    {
        // Lines the two frames' draws up, a draw that came or went skipped on its side.
        constexpr size_t kLookAhead = 24;
        size_t i = same, j = same;
        while (i < was.size() && j < n) {
            if (was[i] == is[j]) {
                ++i, ++j;
                continue;
            }
            size_t gone = 0, came = 0;
            for (size_t k = 1; k <= kLookAhead && i + k < was.size(); ++k)
                if (was[i + k] == is[j]) {
                    gone = k;
                    break;
                }
            for (size_t k = 1; k <= kLookAhead && j + k < n; ++k)
                if (is[j + k] == was[i]) {
                    came = k;
                    break;
                }
            if (gone && (!came || gone <= came)) {
                for (size_t k = 0; k < gone; ++k) mark(was[i + k]);
                i += gone;
            } else if (came) {
                for (size_t k = 0; k < came; ++k) mark(is[j + k]);
                j += came;
            } else {
                mark(was[i++]);
                mark(is[j++]);
            }
        }
        for (; i < was.size(); ++i) mark(was[i]);
        for (; j < n; ++j) mark(is[j]);
    }
    mergeBoxes(dirty, 48);
    const size_t base = keptCount_; // the kept copy's draws are never made again
    long long total = 0;
    for (const Box& b : dirty) total += area(b);
    // Most of the screen changed: one pass over all of it costs less.
    if (total * 10 > area(screen) * 7) {
        everything();
        return;
    }
    std::vector<char> made(n, 0);
    std::vector<uint32_t> saved;
    const int stride = surface_->pitch / 4;
    auto* px = static_cast<uint32_t*>(surface_->pixels);
    for (const Box& r : dirty) {
        counts_.pixels += size_t(area(r));
        if (base > 0) {
            SDL_RenderFlush(renderer_);
            for (int y = r[1]; y < r[3]; ++y)
                std::memcpy(px + size_t(y) * stride + r[0], kept_.data() + size_t(y) * stride + r[0],
                            size_t(r[2] - r[0]) * 4);
        } else {
            clearScreen(r.data());
        }
        for (size_t k = base; k < n; ++k) {
            const Draw& d = is[k];
            const Box b{std::max(d.box[0], 0), std::max(d.box[1], 0), std::min(d.box[2], screen[2]),
                        std::min(d.box[3], screen[3])};
            if (!meets(b, r)) continue;
            made[k] = 1;
            ++counts_.drawn;
            if (d.cuttable || holds(r, b)) {
                execute(d, r.data());
                continue;
            }
            if (d.upload) {
                cutting_ = true;
                cut_ = false;
                execute(d, r.data());
                cutting_ = false;
                if (cut_) continue;
            }
            // Drawn whole, as in a full frame, and what it did outside the box put back.
            SDL_RenderFlush(renderer_);
            const int bw = b[2] - b[0];
            saved.resize(size_t(bw) * size_t(b[3] - b[1]));
            for (int y = b[1]; y < b[3]; ++y)
                std::memcpy(saved.data() + size_t(y - b[1]) * bw, px + size_t(y) * stride + b[0], size_t(bw) * 4);
            execute(d);
            SDL_RenderFlush(renderer_);
            for (int y = b[1]; y < b[3]; ++y) {
                uint32_t* row = px + size_t(y) * stride;
                const uint32_t* old = saved.data() + size_t(y - b[1]) * bw;
                if (y < r[1] || y >= r[3]) {
                    std::memcpy(row + b[0], old, size_t(bw) * 4);
                    continue;
                }
                const int in0 = std::clamp(r[0], b[0], b[2]), in1 = std::clamp(r[2], b[0], b[2]);
                std::memcpy(row + b[0], old, size_t(in0 - b[0]) * 4);
                std::memcpy(row + in1, old + (in1 - b[0]), size_t(b[2] - in1) * 4);
            }
        }
    }
    counts_.reused = n - size_t(std::count(made.begin(), made.end(), 1));
}

void SdlPainter::endFrame() {
    if (recording_) {
        recording_ = false;
        drawChanges();
    }
    inFrame_ = false;
    ++frames_;
    if (surface_) {
        // Copies of pictures that are gone (a screen left behind) give their memory back now.
        for (auto it = scaled_.begin(); it != scaled_.end();)
            it = it->second.upload.expired() ? eraseScaledCopy(it) : std::next(it);
        if (reuse_) {
            lastDraws_.swap(draws_);
            draws_.clear();
            lastFrameKey_ = frameKey_;
            surfaceIsLast_ = true;
        }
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
    // The renderer takes the clip when the next draw is made (a held-back draw may never be).
    clip_ = {0, 0, width(), height()};
    clipped_ = hasClip();
    if (!clipped_) return;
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
    clipRect_[0] = c.x;
    clipRect_[1] = c.y;
    clipRect_[2] = c.w;
    clipRect_[3] = c.h;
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
            if (!reportedUploadError_)
                ErrorHook::report("SdlPainter", std::string("cannot create a texture: ") + SDL_GetError());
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
    if (!withinReach(m.transformRect(d))) return;
    if (!upload(texture)) return;
    texture.markDrawn();
    Draw draw;
    draw.upload = texture.gpu().handle;
    draw.texture = &texture;
    draw.m = m;
    draw.local = d;
    draw.region = texture.region();
    draw.alpha = a;
    draw.smoothing = smoothing_;
    submit(std::move(draw));
}

void SdlPainter::drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) {
    if (!(w > 0) || !(h > 0)) return;
    const Uint8 a = alphaByte(alpha, argb);
    if (a == 0) return;
    const Matrix m = snapped(matrix.concat(projection()));
    if (!isFinite(m) || !(std::fabs(m.determinant()) > 0)) return;
    const Rectangle local{0, 0, w, h};
    if (!withinReach(m.transformRect(local))) return;
    Draw draw;
    draw.m = m;
    draw.local = local;
    draw.argb = argb;
    draw.alpha = a;
    submit(std::move(draw));
}

void SdlPainter::execute(const Draw& d, const int* limit) {
    bool clipped = d.clipped;
    int c[4] = {d.clip[0], d.clip[1], d.clip[2], d.clip[3]};
    Draw narrowed;
    const Draw* draw = &d;
    if (limit) {
        // Inside the limit and the draw's own clip (x, y, w, h for the renderer).
        const int x0 = clipped ? std::max(c[0], limit[0]) : limit[0],
                  y0 = clipped ? std::max(c[1], limit[1]) : limit[1];
        const int x1 = clipped ? std::min(c[0] + c[2], limit[2]) : limit[2];
        const int y1 = clipped ? std::min(c[1] + c[3], limit[3]) : limit[3];
        if (x1 <= x0 || y1 <= y0) return;
        clipped = true;
        c[0] = x0, c[1] = y0, c[2] = x1 - x0, c[3] = y1 - y0;
        narrowed = d;
        const int cx0 = std::max(d.cpuClip[0], x0), cy0 = std::max(d.cpuClip[1], y0);
        const int cx1 = std::min(d.cpuClip[0] + d.cpuClip[2], x1), cy1 = std::min(d.cpuClip[1] + d.cpuClip[3], y1);
        narrowed.cpuClip[0] = cx0;
        narrowed.cpuClip[1] = cy0;
        narrowed.cpuClip[2] = std::max(0, cx1 - cx0);
        narrowed.cpuClip[3] = std::max(0, cy1 - cy0);
        draw = &narrowed;
    }
    if (clipped != appliedClipped_ || (clipped && !std::equal(c, c + 4, appliedClip_))) {
        if (clipped) {
            const SDL_Rect r{c[0], c[1], c[2], c[3]};
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        appliedClipped_ = clipped;
        std::copy(c, c + 4, appliedClip_);
    }
    ownClip_ = d.clipped ? d.clip : nullptr;
    if (draw->upload)
        executeTexture(*draw);
    else
        executeQuad(*draw);
}

void SdlPainter::executeTexture(const Draw& draw) {
    const Matrix& m = draw.m;
    const Rectangle& d = draw.local;
    const Uint8 a = draw.alpha;
    const bool smoothing = draw.smoothing;
    const Rectangle bounds = m.transformRect(d);
    auto* handle = static_cast<Handle*>(draw.upload.get());
    SDL_Texture* t = handle->texture;
    const int tw = handle->width, th = handle->height;
    // The region's texels, inside the root whatever the region says.
    const Rectangle& reg = draw.region;
    auto texel = [](float v, int hi) { return std::isfinite(v) ? int(std::clamp(std::lround(v), 0L, long(hi))) : 0; };
    const int sx0 = texel(reg.left(), tw), sx1 = std::max(sx0, texel(reg.right(), tw));
    const int sy0 = texel(reg.top(), th), sy1 = std::max(sy0, texel(reg.bottom(), th));
    if (sx1 == sx0 || sy1 == sy0) return;
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    SDL_SetTextureScaleMode(t, smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Headless, rotated and skewed quads are drawn here, after what SDL has queued so far: SDL's
    // filtered rotation is several times slower and its geometry inexact. (Its scaler is faster
    // than this for unrotated quads, so those stay with SDL.)
    auto onCpu = [&] {
        SDL_RenderFlush(renderer_);
        // Only the region's texels, premultiplied: the blit never samples outside them.
        const std::vector<uint32_t>* px = handle->premultipliedRegion(sx0, sy0, sx1, sy1);
        if (!px) return;
        const TransformedBlit::Target target{static_cast<uint32_t*>(surface_->pixels),
                                             surface_->pitch / 4,
                                             draw.cpuClip[0],
                                             draw.cpuClip[1],
                                             draw.cpuClip[0] + draw.cpuClip[2],
                                             draw.cpuClip[1] + draw.cpuClip[3]};
        const int rw = sx1 - sx0, rh = sy1 - sy0;
        const TransformedBlit::Source source{px->data(), rw, rh, 0, 0, rw - 1, rh - 1};
        const Rectangle local{reg.x - float(sx0), reg.y - float(sy0), reg.width, reg.height};
        TransformedBlit::draw(target, source, m, d, local, uint32_t(std::lround(a * 256.0 / 255.0)), smoothing);
    };

    if (m.b == 0 && m.c == 0) {
        // Edges on whole pixels: copies are exact and neighbours meet without gaps or overlaps.
        const float x0 = pixelEdge(bounds.left()), x1 = pixelEdge(bounds.right());
        const float y0 = pixelEdge(bounds.top()), y1 = pixelEdge(bounds.bottom());
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        // Exact in output pixels: a window the user enlarged scales every copy.
        const bool exact = int(dst.w) == src.w && int(dst.h) == src.h && outputScaleX_ == 1 && outputScaleY_ == 1;
        if (software_ || exact || !smoothing) {
            SDL_Rect part = src;
            // SDL's scaler steps in 16.16 fixed point: far off the screen it drifts, past 65535 it
            // gives up. Only the texels that show are handed over.
            if (software_ && (!cropToScreen(dst.x, dst.w, part.x, part.w, m.a < 0, float(screenW_)) ||
                              !cropToScreen(dst.y, dst.h, part.y, part.h, m.d < 0, float(screenH_))))
                return;
            const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
            const SDL_Rect at{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
            if (surface_ && smoothing && !flip && outputScaleX_ == 1 && outputScaleY_ == 1 &&
                (at.w != part.w || at.h != part.h) &&
                scalesWhole(at, cutting_ ? ownClip_ : (appliedClipped_ ? appliedClip_ : nullptr))) {
                // Scaled once, then only blended: the same pixels SDL gives, scaling it anew.
                if (SDL_Texture* copy = scaledCopy(draw.upload, part, at.w, at.h, cutting_)) {
                    cut_ = cutting_;
                    const bool opaque =
                        a == 255 && handle->opaqueRegion(part.x, part.y, part.x + part.w, part.y + part.h);
                    if (!opaque && blendOnCpu(copy, {0, 0, at.w, at.h}, at, a)) return;
                    SDL_SetTextureAlphaMod(copy, a);
                    SDL_SetTextureBlendMode(copy, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_RenderCopy(renderer_, copy, nullptr, &at);
                    return;
                }
            }
            if (cutting_) return;
            SDL_SetTextureAlphaMod(t, a);
            if (flip) {
                SDL_RenderCopyExF(renderer_, t, &part, &dst, 0, nullptr, SDL_RendererFlip(flip));
            } else if (software_ && a == 255 &&
                       handle->opaqueRegion(part.x, part.y, part.x + part.w, part.y + part.h)) {
                // Blending opaque texels over anything gives the texels: copy them.
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
                SDL_RenderCopyF(renderer_, t, &part, &dst);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            } else if (!(surface_ && at.w == part.w && at.h == part.h && outputScaleX_ == 1 && outputScaleY_ == 1 &&
                         blendOnCpu(t, part, at, a))) {
                SDL_RenderCopyF(renderer_, t, &part, &dst);
            }
            return;
        }
    } else if (cutting_) {
        return;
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
    if (cutting_) return;
    // Filtering blends a texel with its neighbours: keep the samples half a texel inside.
    const float ix = smoothing ? std::min(0.5f, src.w / 2.0f) : 0, iy = smoothing ? std::min(0.5f, src.h / 2.0f) : 0;
    SDL_SetTextureAlphaMod(t, 255);
    geometry(t, m, d, (sx0 + ix) / float(tw), (sy0 + iy) / float(th), (sx1 - ix) / float(tw), (sy1 - iy) / float(th),
             (uint32_t(a) << 24) | 0xFFFFFFu);
}

void SdlPainter::executeQuad(const Draw& draw) {
    const Matrix& m = draw.m;
    const Uint8 a = draw.alpha;
    const uint32_t argb = draw.argb;
    if (m.b == 0 && m.c == 0) {
        const Rectangle bounds = m.transformRect(draw.local);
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
    geometry(nullptr, m, draw.local, 0, 0, 0, 0, (uint32_t(a) << 24) | (argb & 0xFFFFFFu));
}

} // namespace platform
