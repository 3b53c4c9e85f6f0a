#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/LivenessToken.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Painter.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

class DisplayKit;

// The one painter that shows pixels: an SDL_Renderer, either the window's (accelerated where
// the system offers it) or, headless, SDL's software renderer over a surface of its own (no
// window, no video device). A texture is uploaded the first time it is drawn, and again after a
// refill, into the texture's GPU slot; a texture made from a source is decoded straight into it
// (the software renderer's textures are written in place, the others a band of rows at a time),
// so the renderer's copy is the only one. Projection output is in the renderer's logical pixels
// (the device screen), which a window scales to its size.
//
// Textured quads only ever sample their own region of an atlas. Unrotated ones are copies of
// the region (exact when pixel-aligned). Rotated, scaled and skewed ones go through
// SDL_RenderGeometry with the region inset by half a texel where filtering blends; SDL's software
// renderer samples geometry nearest and maps texels unevenly, so there rotations go through
// SDL_RenderCopyEx instead, and headless through TransformedBlit straight into the surface (SDL's
// filtered rotation is several times slower). Transforms that are not finite, degenerate, or
// that put a corner beyond kMaxCoordinate pixels are skipped.
//
// Headless, most of a frame repeats the one before: the backdrop, the panels, a rack at rest. The
// painter records a frame's draws and compares them with the last frame's (same upload, region,
// placement, alpha, filtering and clip); the surface still shows the last frame, so only the
// rectangles where a draw came, went or changed are cleared and drawn again, with every draw that
// reaches into them. A draw that SDL would sample differently when cut (a scaled or mirrored copy,
// a rotated solid) is never cut: it is made whole, as in a full frame, and the pixels it changed
// outside the rectangle are put back. A frame equal to the last one draws nothing. Scaled copies
// (the backdrop, the bubbles of a rack) are scaled once and kept, a few MiB of them, least
// recently used out, where SDL too scales the whole copy before blending it.
class SdlPainter : public Painter {
public:
    // Farther than this from the origin (in output pixels) a draw is skipped: SDL turns
    // coordinates into int and a software rotation allocates what it covers.
    static constexpr float kMaxCoordinate = 1 << 22;

    explicit SdlPainter(SDL_Renderer* renderer);
    // Headless: a software renderer over a width x height surface. Throws std::runtime_error
    // with SDL's reason when SDL cannot make one.
    SdlPainter(int width, int height);
    ~SdlPainter() override;
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // The painter of a kit that draws headless (nullptr for a window or the null back end).
    static SdlPainter* headlessOf(DisplayKit& kit);

    bool offscreen() const { return surface_ != nullptr; }
    // Output size in pixels.
    int width() const;
    int height() const;

    void setSmoothing(bool bilinear) { smoothing_ = bilinear; }
    bool smoothing() const { return smoothing_; }
    // Window: reads every finished frame back into memory (for --screenshot).
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    // The last finished frame, opaque: headless read from the surface (an empty screen-sized
    // black image before the first frame); in a window the kept copy, if any.
    const std::optional<Bitmap>& lastFrame() const;
    // Headless only (std::logic_error otherwise, or while a frame is being drawn).
    const Bitmap& frame() const;
    // Throws ImageError naming the file.
    void savePNG(const std::string& path) const;
    uint64_t framesDrawn() const { return frames_; }

    // Headless: redraw only where the frame differs from the last (on by default).
    void setReuseRepeatedDraws(bool reuse);
    // The last frame's draws: how many were left as the last frame showed them, how many made
    // (a draw reaching into two rectangles is made twice), and the pixels redrawn.
    struct DrawCounts {
        size_t reused = 0, drawn = 0, pixels = 0;
    };
    DrawCounts lastFrameCounts() const { return counts_; }
    // Headless: the bytes of scaled copies kept between frames (0 keeps none), and how many are
    // held now. A copy that would take more than three quarters of it is scaled anew each time.
    static constexpr size_t kScaledCopyBudget = size_t(4) << 20;
    void setScaledCopyBudget(size_t bytes);
    size_t scaledCopyBudget() const { return scaledBudget_; }
    size_t scaledCopyBytes() const { return scaledBytes_; }

    void beginFrame(uint32_t clearArgb) override;
    void endFrame() override;
    void drawTexture(const Texture& texture, const Matrix& matrix, float alpha) override;
    void drawQuad(float w, float h, uint32_t argb, const Matrix& matrix, float alpha) override;

protected:
    void clipChanged() override;

private:
    struct Handle;
    class UploadSink;
    // One draw, everything that decides its pixels.
    struct Draw {
        std::shared_ptr<void> upload;     // the texture's upload (its identity); empty for a solid quad
        const Texture* texture = nullptr; // valid during the frame that made the draw
        Matrix m;                         // local to output pixels
        Rectangle local;                  // the texture's draw rect, or the quad's box
        Rectangle region;
        uint32_t argb = 0; // a quad's colour
        uint8_t alpha = 0;
        bool smoothing = true;
        bool clipped = false;
        int clip[4] = {0, 0, 0, 0};    // the renderer's clip when clipped
        int cpuClip[4] = {0, 0, 0, 0}; // the pixels a draw made on the CPU may touch
        // Headless: the pixels it may touch (x0, y0, x1, y1), and whether cutting it by a clip
        // leaves the pixels inside as they were.
        int box[4] = {0, 0, 0, 0};
        bool cuttable = true;
        bool operator==(const Draw& o) const;
    };
    // The texture's copy in this renderer, made when missing or stale; nullptr when it has no
    // pixels to show.
    Handle* upload(const Texture& texture);
    void submit(Draw&& draw);
    // `limit` (x0, y0, x1, y1) narrows the draw's clip, where given.
    void execute(const Draw& draw, const int* limit = nullptr);
    void measure(Draw& draw) const;
    // Headless: draws the recorded frame where it differs from the last.
    void drawChanges();
    void executeTexture(const Draw& draw);
    void executeQuad(const Draw& draw);
    void clearScreen(const int* limit = nullptr);
    // Headless: the region `part` of an upload scaled to w x h by SDL's linear scaler, as SDL
    // makes it on the way to a blended copy; nullptr when it is not kept.
    // `now`: kept from its first time on.
    SDL_Texture* scaledCopy(const std::shared_ptr<void>& upload, const SDL_Rect& part, int w, int h, bool now);
    // Whether SDL would scale the whole copy at `dst` before cutting it (so that a kept scaled
    // copy cut by the clip gives its pixels), rather than scale only what the clip lets show.
    // `clip` (x, y, w, h) is the draw's own clip, or none.
    bool scalesWhole(const SDL_Rect& dst, const int* clip) const;
    void dropScaledCopies();
    // Headless: the texels `src` of a streaming texture blended one to one at `at` with the
    // object alpha `alpha`, cut by the clip as SDL's blit cuts it, on the CPU. False when the
    // texels cannot be read.
    bool blendOnCpu(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& at, uint8_t alpha);
    // The pixels a draw may write: the view port, inside `clip` (x, y, w, h) when there is one.
    SDL_Rect writableRect(const int* clip) const;
    void geometry(SDL_Texture* t, const Matrix& m, const Rectangle& local, float u0, float v0, float u1, float v1,
                  uint32_t argb);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless: owned with the renderer
    bool software_ = false;
    // Texture handles outlive nothing: their deleters check this before freeing.
    LivenessToken alive_;
    bool smoothing_ = true;
    bool keepLastFrame_ = false;
    bool reportedUploadError_ = false;
    bool inFrame_ = false;
    float outputScaleX_ = 1, outputScaleY_ = 1; // logical to output pixels
    int screenW_ = 0, screenH_ = 0;             // logical pixels
    // The pixels draws may touch, for those made on the CPU.
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } clip_;
    // The renderer's clip wanted by the next draw, and the one it has.
    bool clipped_ = false, appliedClipped_ = false;
    int clipRect_[4] = {0, 0, 0, 0}, appliedClip_[4] = {0, 0, 0, 0};
    uint32_t clearArgb_ = 0;
    bool bars_ = false; // a logical size leaves black bars around the screen

    // Reuse of repeated draws (headless only).
    bool reuse_ = true;
    bool recording_ = false;     // this frame's draws wait for endFrame
    bool surfaceIsLast_ = false; // the surface shows the last frame, whole
    std::vector<Draw> draws_, lastDraws_;
    // The surface after lastDraws_[0, keptCount_): the bottom of the frame that does not move.
    std::vector<uint32_t> kept_;
    size_t keptCount_ = 0;
    struct FrameKey {
        uint32_t clear = 0;
        int w = 0, h = 0;
        float sx = 1, sy = 1;
        bool operator==(const FrameKey&) const = default;
    } frameKey_, lastFrameKey_;
    DrawCounts counts_;
    // Scaled copies, most recently used first. Keyed by the upload's address, which a live
    // upload alone holds: an entry whose upload is gone is stale.
    struct ScaledCopy {
        std::weak_ptr<void> upload;
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
    };
    using ScaledKey = std::array<intptr_t, 7>;
    using ScaledList = std::list<std::pair<ScaledKey, ScaledCopy>>;
    ScaledList scaled_;
    std::map<ScaledKey, ScaledList::iterator> scaledIndex_;
    // Lets a kept copy go with its texture, its bytes and its index entry; answers the next one.
    ScaledList::iterator eraseScaledCopy(ScaledList::iterator it);
    size_t scaledBytes_ = 0, scaledBudget_ = kScaledCopyBudget;
    // Set while a draw SDL would not cut (a scaled copy) is tried cut by a redrawn rectangle: its
    // kept scaled copy, cut, gives what the whole draw gives there; nothing else is drawn then.
    bool cutting_ = false, cut_ = false;
    const int* ownClip_ = nullptr; // the clip of the draw being made, without the rectangle
    // The last copies asked for once, not yet kept.
    std::array<ScaledKey, 64> seenScaled_{};
    size_t seenNext_ = 0;
    uint64_t frames_ = 0;
    mutable uint64_t readFrame_ = ~uint64_t(0);
    mutable std::optional<Bitmap> lastFrame_;
};

} // namespace platform
