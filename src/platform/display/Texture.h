#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Rectangle.h"

namespace platform {

class PixelSink;
class PixelSource;

// A painter's own copy of a root texture's pixels (a texture of its renderer).
class GpuCopy {
public:
    virtual ~GpuCopy() = default;
    // Copies the texels [x, x + w) x [y, y + h) into `out` (row after row, `stride` pixels
    // apart) when the painter can read its copy back; false when it cannot.
    virtual bool read(int x, int y, int w, int h, uint32_t* out, int stride) const = 0;
};

// A picture the painters can draw. A root texture holds the pixels; a sub-texture is a region of
// a root and shares it. The frame is the untrimmed box around the region: frameX/frameY give
// the frame's position relative to the region's top-left corner (0 or negative for a trimmed
// sprite), so the region is drawn at (-frameX, -frameY) inside a frameWidth x frameHeight box.
//
// Each picture is held once. A root made from a source (a page of a container, a picture file)
// has no pixels of its own: the painter decodes the source straight into its renderer the first
// time the texture is drawn, and again after the pixels were released or the context was lost.
// A root made from a bitmap keeps that bitmap (its owner makes it again after a lost context).
class Texture : public std::enable_shared_from_this<Texture> {
public:
    // What a painter keeps on a root texture: its copy, which painter made it, and the content
    // version it was made from (compare with contentVersion() to make it again).
    struct GpuSlot {
        std::shared_ptr<GpuCopy> handle;
        const void* owner = nullptr;
        uint64_t version = 0;
    };

    // Whether a bitmap root keeps its bitmap once a painter has its own copy. A root that lets
    // it go shows that its pixels are lost after a lost context (hasPixels() false), and its
    // owner makes them again.
    enum class Keep { Always, UntilUploaded };

    // The bitmap is moved in; callers that keep no copy of the pixels pass an rvalue.
    static std::shared_ptr<Texture> fromBitmap(Bitmap bitmap, Keep keep = Keep::Always);
    // A width x height root whose pixels come from `source` when they are needed.
    static std::shared_ptr<Texture> fromSource(int width, int height, std::shared_ptr<const PixelSource> source);
    // `region` is in the parent's coordinates; it must lie inside the parent's region
    // (std::invalid_argument otherwise). `frame` as described above.
    static std::shared_ptr<Texture> fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                                std::optional<Rectangle> frame = std::nullopt);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Size as shown: the frame when there is one, else the region.
    float width() const { return frame_ ? frame_->width : region_.width; }
    float height() const { return frame_ ? frame_->height : region_.height; }
    // The region in the root's pixels.
    const Rectangle& region() const { return region_; }
    const std::optional<Rectangle>& frame() const { return frame_; }
    // Where the region's pixels go in the texture's own (frame) space.
    Rectangle drawRect() const {
        return frame_ ? Rectangle{-frame_->x, -frame_->y, region_.width, region_.height}
                      : Rectangle{0, 0, region_.width, region_.height};
    }

    bool isRoot() const { return !parent_; }
    // The root texture (this one for a root).
    Texture& root() { return parent_ ? *rootPtr_ : *this; }
    const Texture& root() const { return parent_ ? *rootPtr_ : *this; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }
    // The root's size in pixels.
    int pixelWidth() const { return int(root().region_.width); }
    int pixelHeight() const { return int(root().region_.height); }

    // The root's own copy of its pixels (a bitmap root's until it lets it go); nullptr for a
    // source root, after a lost context and after dispose.
    const Bitmap* pixels() const;
    // Where the root's pixels come from when it keeps none (nullptr for a bitmap root).
    const std::shared_ptr<const PixelSource>& source() const { return root().source_; }
    // The pixels can be had: the root's own copy, its source, or a painter's copy of this content.
    bool hasPixels() const;
    // Writes the root's pixels into `sink`: its own copy, else its source.
    bool decodeInto(PixelSink& sink, std::string* why) const;
    // A copy of the rectangle [x, x + w) x [y, y + h) of the root's pixels (clipped to it): from
    // its own copy, a painter's copy, or its source. nullopt (why set) when there are none.
    std::optional<Bitmap> readPixels(int x, int y, int w, int h, std::string* why = nullptr) const;
    // Bumped on every refill and drop of the root.
    uint64_t contentVersion() const { return root().version_; }
    // The painter's slot, always on the root (a cache, so reachable from a const texture).
    GpuSlot& gpu() const { return root().gpu_; }

    // A painter made its copy: a root that keeps its bitmap only until then lets it go.
    void uploaded() const;
    // Drawn now (the painters stamp each root they draw with drawClock()).
    void markDrawn() const { root().lastDrawn_ = s_drawClock; }
    uint64_t lastDrawn() const { return root().lastDrawn_; }

    // Lost context: forgets the painter's copy and the root's own pixels (a source root decodes
    // again when drawn next).
    void dropGpu();
    // Puts new pixels into the root in place; every sub-texture stays valid and shows them.
    // A bitmap of another size is accepted (regions keep their pixel coordinates).
    void refill(const Bitmap& bitmap);
    void refill(Bitmap&& bitmap);
    // The same from a source, decoded when drawn next.
    void refill(std::shared_ptr<const PixelSource> source);
    // A source root lets go of every copy of its pixels, to decode them again when drawn;
    // answers the bytes it held. Nothing happens to a root without a source.
    size_t releasePixels();
    // Releases pixels and handle of a root; idempotent. A no-op on a sub-texture.
    void dispose();
    bool isDisposed() const { return root().disposed_; }

    // Every live root texture loses its handle and pixels (a simulated or real context loss).
    static void dropAllGpu();
    static size_t liveRootCount();
    // Every source root not drawn since `stamp` lets go of its pixels (releasePixels); answers
    // the bytes released. With the current drawClock(), every source root does.
    static size_t releaseNotDrawnSince(uint64_t stamp);
    // The bytes of pixels the roots hold in all, their own and the painters' copies counted once
    // each.
    static size_t residentBytes();
    // One tick per drawn frame, advanced by whoever draws (the display kit).
    static uint64_t drawClock() { return s_drawClock; }
    static void tickDrawClock() { ++s_drawClock; }

private:
    Texture() = default;

    std::shared_ptr<Texture> parent_;
    Texture* rootPtr_ = nullptr;
    Rectangle region_;
    std::optional<Rectangle> frame_;
    // Root only:
    mutable std::optional<Bitmap> bitmap_;
    std::shared_ptr<const PixelSource> source_;
    Keep keep_ = Keep::Always;
    uint64_t version_ = 1;
    mutable GpuSlot gpu_;
    mutable uint64_t lastDrawn_ = 0;
    bool disposed_ = false;

    static uint64_t s_drawClock;
};

} // namespace platform
