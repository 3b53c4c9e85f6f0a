#include "platform/display/SdlPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ErrorHook.h"
#include "platform/display/Texture.h"

namespace platform {

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlPainter::~SdlPainter() { alive_.end(); }

void SdlPainter::beginFrame(uint32_t c) {
    resetStacks();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The bars around the device screen stay black; the screen takes the stage colour.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24);
    if (w > 0 && h > 0) {
        SDL_Rect all{0, 0, w, h};
        SDL_RenderFillRect(renderer_, &all);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlPainter::endFrame() {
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

void SdlPainter::clipChanged() {
    if (!hasClip()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    Rectangle r = projection().transformRect(clipRect());
    SDL_Rect c{int(std::lround(r.x)), int(std::lround(r.y)), std::max(0, int(std::lround(r.width))),
               std::max(0, int(std::lround(r.height)))};
    if (c.w == 0 || c.h == 0) c = {-1, -1, 1, 1}; // SDL treats an empty clip as none
    SDL_RenderSetClipRect(renderer_, &c);
}

namespace {
// A texture made by one renderer; `renderer` tells whether that renderer still lives.
struct SdlHandle {
    SDL_Texture* texture = nullptr;
    LivenessToken::Watch renderer;
    ~SdlHandle() {
        // After the renderer is gone SDL has freed its textures already.
        if (texture && renderer.alive()) SDL_DestroyTexture(texture);
    }
};
} // namespace

void* SdlPainter::upload(const Texture& texture) {
    const Bitmap* bmp = texture.pixels();
    if (!bmp || bmp->empty()) return nullptr;
    Texture::GpuSlot& slot = texture.gpu();
    if (slot.handle && slot.owner == this && slot.version == texture.contentVersion()) {
        auto* h = static_cast<SdlHandle*>(slot.handle.get());
        // A painter made later at the same address must not take a dead renderer's texture.
        if (h->renderer.watches(alive_)) return h->texture;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bmp->width,
                                       bmp->height);
    if (!t) {
        if (!reportedUploadError_) ErrorHook::report("SdlPainter", std::string("cannot create a texture: ") + SDL_GetError());
        reportedUploadError_ = true;
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, bmp->pixels.data(), bmp->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smoothing_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    auto h = std::make_shared<SdlHandle>();
    h->texture = t;
    h->renderer = alive_.watch();
    slot.handle = h;
    slot.owner = this;
    slot.version = texture.contentVersion();
    return t;
}

void SdlPainter::drawTexture(const Texture& texture, const Matrix& matrix, float alpha) {
    auto* t = static_cast<SDL_Texture*>(upload(texture));
    if (!t) return;
    const Bitmap* bmp = texture.pixels();
    Matrix m = matrix.concat(projection());
    Rectangle d = texture.drawRect();
    const Rectangle& reg = texture.region();
    float iw = 1.0f / float(bmp->width), ih = 1.0f / float(bmp->height);
    float u0 = reg.left() * iw, v0 = reg.top() * ih, u1 = reg.right() * iw, v1 = reg.bottom() * ih;
    Uint8 a = Uint8(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    SDL_Color col{255, 255, 255, a};
    Point p0 = m.transformPoint(d.left(), d.top()), p1 = m.transformPoint(d.right(), d.top());
    Point p2 = m.transformPoint(d.left(), d.bottom()), p3 = m.transformPoint(d.right(), d.bottom());
    SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {u0, v0}},
                       {{p1.x, p1.y}, col, {u1, v0}},
                       {{p2.x, p2.y}, col, {u0, v1}},
                       {{p3.x, p3.y}, col, {u1, v1}}};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer_, t, v, 4, idx, 6);
}

void SdlPainter::drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) {
    if (w <= 0 || h <= 0) return;
    Matrix m = matrix.concat(projection());
    Uint8 a = Uint8(std::lround(float(argb >> 24) * std::clamp(alpha, 0.0f, 1.0f)));
    if (a == 0) return;
    SDL_Color col{Uint8((argb >> 16) & 0xFF), Uint8((argb >> 8) & 0xFF), Uint8(argb & 0xFF), a};
    Point p0 = m.transformPoint(0, 0), p1 = m.transformPoint(w, 0), p2 = m.transformPoint(0, h),
          p3 = m.transformPoint(w, h);
    SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {0, 0}},
                       {{p1.x, p1.y}, col, {0, 0}},
                       {{p2.x, p2.y}, col, {0, 0}},
                       {{p3.x, p3.y}, col, {0, 0}}};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

} // namespace platform
