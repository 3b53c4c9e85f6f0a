#include "platform/display/Texture.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {
// Live root textures, so a lost context can reach all of them. Never destroyed: textures held
// by other statics (the shared juggler's clips) may go after it at exit.
std::vector<Texture*>& liveRoots() {
    static auto* roots = new std::vector<Texture*>();
    return *roots;
}
constexpr float kEdgeSlack = 0.01f;
} // namespace

std::shared_ptr<Texture> Texture::fromBitmap(Bitmap bitmap) {
    std::shared_ptr<Texture> t(new Texture());
    t->region_ = {0, 0, float(bitmap.width), float(bitmap.height)};
    t->bitmap_ = std::move(bitmap);
    liveRoots().push_back(t.get());
    return t;
}

std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                              std::optional<Rectangle> frame) {
    if (!parent) throw std::invalid_argument("sub-texture of a null texture");
    const Rectangle& pr = parent->region_;
    if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 ||
        region.right() > pr.width + kEdgeSlack || region.bottom() > pr.height + kEdgeSlack)
        throw std::invalid_argument("sub-texture region (" + std::to_string(region.x) + ", " + std::to_string(region.y) +
                                    ", " + std::to_string(region.width) + ", " + std::to_string(region.height) +
                                    ") lies outside its parent of " + std::to_string(pr.width) + " x " +
                                    std::to_string(pr.height));
    if (frame && (frame->width <= 0 || frame->height <= 0)) frame.reset();
    std::shared_ptr<Texture> t(new Texture());
    t->parent_ = parent;
    t->rootPtr_ = &parent->root();
    t->region_ = {pr.x + region.x, pr.y + region.y, region.width, region.height};
    t->frame_ = frame;
    return t;
}

Texture::~Texture() {
    if (!parent_) {
        auto& roots = liveRoots();
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
}

const Bitmap* Texture::pixels() const {
    const Texture& r = root();
    return r.bitmap_ ? &*r.bitmap_ : nullptr;
}

void Texture::dropGpu() {
    Texture& r = root();
    r.gpu_ = {};
    r.bitmap_.reset();
    ++r.version_;
}

void Texture::refill(const Bitmap& bitmap) { refill(Bitmap(bitmap)); }

void Texture::refill(Bitmap&& bitmap) {
    Texture& r = root();
    if (r.disposed_) return;
    r.bitmap_ = std::move(bitmap);
    ++r.version_;
}

void Texture::dispose() {
    // A sub-texture owns nothing; its root goes with the atlas that made it.
    if (parent_ || disposed_) return;
    disposed_ = true;
    gpu_ = {};
    bitmap_.reset();
    ++version_;
}

void Texture::dropAllGpu() {
    for (Texture* t : liveRoots()) t->dropGpu();
}

size_t Texture::liveRootCount() { return liveRoots().size(); }

} // namespace platform
