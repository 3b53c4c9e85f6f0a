#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/display/Bitmap.h"
#include "platform/display/Rectangle.h"

namespace platform {

// A picture the painters can draw. A root texture owns its pixels (the "device" copy that the
// painter uploads into its renderer); a sub-texture is a region of a root and shares it. The
// frame is the untrimmed box around the region: frameX/frameY give the frame's position relative
// to the region's top-left corner (0 or negative for a trimmed sprite), so the region is drawn at
// (-frameX, -frameY) inside a frameWidth x frameHeight box.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    // What a painter keeps on a root texture: its native handle, which painter made it, and the
    // content version it was uploaded from (compare with contentVersion() to re-upload).
    struct GpuSlot {
        std::shared_ptr<void> handle;
        const void* owner = nullptr;
        uint64_t version = 0;
    };

    // The bitmap is moved in; callers that keep no copy of the pixels pass an rvalue.
    static std::shared_ptr<Texture> fromBitmap(Bitmap bitmap);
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

    // The root's pixels, or nullptr after a lost context or dispose (nothing is drawn then).
    const Bitmap* pixels() const;
    // Bumped on every refill and drop of the root.
    uint64_t contentVersion() const { return root().version_; }
    // The painter's slot, always on the root (a cache, so reachable from a const texture).
    GpuSlot& gpu() const { return root().gpu_; }

    // Lost context: forgets the native handle and the device copy of the pixels.
    void dropGpu();
    // Puts new pixels into the root in place; every sub-texture stays valid and shows them.
    // A bitmap of another size is accepted (regions keep their pixel coordinates).
    void refill(const Bitmap& bitmap);
    void refill(Bitmap&& bitmap);
    // Releases pixels and handle of a root; idempotent. A no-op on a sub-texture.
    void dispose();
    bool isDisposed() const { return root().disposed_; }

    // Every live root texture loses its handle and pixels (a simulated or real context loss).
    static void dropAllGpu();
    static size_t liveRootCount();

private:
    Texture() = default;

    std::shared_ptr<Texture> parent_;
    Texture* rootPtr_ = nullptr;
    Rectangle region_;
    std::optional<Rectangle> frame_;
    // Root only:
    std::optional<Bitmap> bitmap_;
    uint64_t version_ = 1;
    mutable GpuSlot gpu_;
    bool disposed_ = false;
};

} // namespace platform
