/*
 * Holds the pixels behind textures and keeps count of the memory they take. A root owns a bitmap
 * or a source to decode, while a sub-texture only holds a region and forwards pixel calls to its
 * root. Replacing or dropping content bumps the root's version, and a painter's copy counts as
 * current only while its slot carries the same number. Roots enter a process-wide list when made
 * and leave it in the destructor; context loss, release of idle pixels and the memory count all
 * run over that list.
 */
#include "platform/display/Texture.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/PixelSink.h"
#include "platform/display/PixelSource.h"

namespace platform {

// Starts above the 0 that lastDrawn_ starts with, so a root that was never drawn is older than any
// stamp taken from this clock.
uint64_t Texture::s_drawClock = 1;

namespace {
// Live root textures, so a lost context can reach all of them. Never destroyed: textures held
// by other statics (the shared juggler's clips) may go after it at exit.
std::vector<Texture*>& liveRoots() {
    static auto* roots = new std::vector<Texture*>();
    return *roots;
}
constexpr float kEdgeSlack = 0.01f;

// Copies the rows of a bitmap into a sink.
bool copyInto(const Bitmap& b, PixelSink& sink, std::string* why) {
    if (!sink.begin(b.width, b.height, why)) return false;
    for (int y = 0; y < b.height;) {
        int stride = 0, count = 0;
        uint32_t* dst = sink.rows(y, stride, count);
        // The sink chooses how many rows it offers at a time. At least 1 keeps the loop moving,
        // and the upper limit stops at the last row: with height 10 and y 8, an offer of 4 becomes
        // 2.
        count = std::clamp(count, 1, b.height - y);
        for (int i = 0; i < count; ++i)
            std::copy_n(b.pixels.data() + size_t(y + i) * size_t(b.width), b.width, dst + size_t(i) * size_t(stride));
        sink.written(y, count);
        y += count;
    }
    return true;
}
} // namespace

std::shared_ptr<Texture> Texture::fromBitmap(Bitmap bitmap, Keep keep) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Texture> t(new Texture());
    // The size has to be read before the bitmap is moved away on the next line.
    t->region_ = {0, 0, float(bitmap.width), float(bitmap.height)};
    t->bitmap_ = std::move(bitmap);
    t->keep_ = keep;
    // The list holds plain pointers and keeps no texture alive; the destructor must take this one
    // out again.
    liveRoots().push_back(t.get());
    return t;
}

std::shared_ptr<Texture> Texture::fromSource(int width, int height, std::shared_ptr<const PixelSource> source) {
    if (!source) throw std::invalid_argument("texture from a null source");
    std::shared_ptr<Texture> t(new Texture());
    t->region_ = {0, 0, float(std::max(0, width)), float(std::max(0, height))};
    t->source_ = std::move(source);
    liveRoots().push_back(t.get());
    return t;
}

std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                              std::optional<Rectangle> frame) {
    if (!parent) throw std::invalid_argument("sub-texture of a null texture");
    const Rectangle& pr = parent->region_;
    if (region.x < 0 || region.y < 0 || region.width < 0 || region.height < 0 ||
        region.right() > pr.width + kEdgeSlack || region.bottom() > pr.height + kEdgeSlack)
        throw std::invalid_argument("sub-texture region (" + std::to_string(region.x) + ", " +
                                    std::to_string(region.y) + ", " + std::to_string(region.width) + ", " +
                                    std::to_string(region.height) + ") lies outside its parent of " +
                                    std::to_string(pr.width) + " x " + std::to_string(pr.height));
    // A frame without area counts as no frame; otherwise width() or height() would answer zero or
    // less.
    if (frame && (frame->width <= 0 || frame->height <= 0)) frame.reset();
    std::shared_ptr<Texture> t(new Texture());
    // Holding the parent keeps the whole chain up to the root alive, which is what keeps rootPtr_
    // valid.
    t->parent_ = parent;
    t->rootPtr_ = &parent->root();
    // Stored in root coordinates, so nesting needs no walk later: region (10, 5) of a parent at
    // (100, 50) becomes (110, 55).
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

bool Texture::hasPixels() const {
    const Texture& r = root();
    if (r.disposed_) return false;
    // A painter's copy from an older version shows former content and does not count.
    return r.bitmap_ || r.source_ || (r.gpu_.handle && r.gpu_.version == r.version_);
}

bool Texture::decodeInto(PixelSink& sink, std::string* why) const {
    const Texture& r = root();
    if (r.bitmap_) return copyInto(*r.bitmap_, sink, why);
    if (r.source_) return r.source_->decode(sink, why);
    if (why) *why = "the texture holds no pixels";
    return false;
}

std::optional<Bitmap> Texture::readPixels(int x, int y, int w, int h, std::string* why) const {
    const Texture& r = root();
    const int pw = int(r.region_.width), ph = int(r.region_.height);
    const int x0 = std::clamp(x, 0, pw), y0 = std::clamp(y, 0, ph);
    // The lower limits x0 and y0 keep the size from going negative. On a root 64 wide, x 60 with w
    // 10 gives columns 60 to 63, and x -5 with w 10 gives 0 to 4.
    const int x1 = std::clamp(x + std::max(0, w), x0, pw), y1 = std::clamp(y + std::max(0, h), y0, ph);
    if (r.bitmap_) {
        Bitmap out(x1 - x0, y1 - y0);
        for (int row = y0; row < y1; ++row)
            std::copy_n(r.bitmap_->pixels.data() + size_t(row) * size_t(r.bitmap_->width) + x0, x1 - x0,
                        out.pixels.data() + size_t(row - y0) * size_t(out.width));
        return out;
    }
    if (r.gpu_.handle && r.gpu_.version == r.version_) {
        Bitmap out(x1 - x0, y1 - y0);
        // An empty rectangle is answered without asking the painter. When the painter cannot read
        // back, the source below is tried.
        if (out.empty() || r.gpu_.handle->read(x0, y0, x1 - x0, y1 - y0, out.pixels.data(), out.width)) return out;
    }
    if (r.source_) {
        Bitmap out;
        CropSink sink(out, x0, y0, x1 - x0, y1 - y0);
        if (r.source_->decode(sink, why)) return out;
        return std::nullopt;
    }
    if (why) *why = "the texture holds no pixels";
    return std::nullopt;
}

void Texture::uploaded() const {
    const Texture& r = root();
    // The version stays as it is: the content has not changed, and a bump would make the painter's
    // new copy stale at once.
    if (r.keep_ == Keep::UntilUploaded) r.bitmap_.reset();
}

// The bitmap goes even under Keep::Always. A root without a source then has no pixels until it is
// refilled.
void Texture::dropGpu() {
    Texture& r = root();
    r.gpu_ = {};
    r.bitmap_.reset();
    ++r.version_;
}

// The explicit copy is an rvalue and so picks the overload below; passing `bitmap` itself would
// call this one again without end.
void Texture::refill(const Bitmap& bitmap) { refill(Bitmap(bitmap)); }

void Texture::refill(Bitmap&& bitmap) {
    Texture& r = root();
    if (r.disposed_) return;
    r.bitmap_ = std::move(bitmap);
    // A root has a bitmap or a source, not both. With the old source left in place,
    // releasePixels() would drop the new bitmap and the old picture would be decoded again.
    r.source_.reset();
    ++r.version_;
}

// Unlike a refill from a bitmap, this lets go of the painter's copy right away. A null source
// changes nothing.
void Texture::refill(std::shared_ptr<const PixelSource> source) {
    Texture& r = root();
    if (r.disposed_ || !source) return;
    r.source_ = std::move(source);
    r.bitmap_.reset();
    r.gpu_ = {};
    ++r.version_;
}

size_t Texture::releasePixels() {
    Texture& r = root();
    if (!r.source_ || r.disposed_) return 0;
    size_t bytes = r.bitmap_ ? r.bitmap_->pixels.size() * 4 : 0;
    if (r.gpu_.handle) bytes += size_t(r.region_.width) * size_t(r.region_.height) * 4;
    // Nothing was held, so the version is not bumped either.
    if (bytes == 0) return 0;
    r.bitmap_.reset();
    r.gpu_ = {};
    ++r.version_;
    return bytes;
}

void Texture::dispose() {
    // A sub-texture owns nothing; its root goes with the atlas that made it.
    if (parent_ || disposed_) return;
    // Nothing here clears the flag, so later refills are ignored. The root stays in the live list
    // until it is destroyed.
    disposed_ = true;
    gpu_ = {};
    bitmap_.reset();
    source_.reset();
    ++version_;
}

void Texture::dropAllGpu() {
    for (Texture* t : liveRoots()) t->dropGpu();
}

size_t Texture::liveRootCount() { return liveRoots().size(); }

// A root drawn exactly at `stamp` keeps its pixels: stamp 10 spares a root last drawn at 10 and
// releases one last drawn at 9.
size_t Texture::releaseNotDrawnSince(uint64_t stamp) {
    size_t bytes = 0;
    for (Texture* t : liveRoots())
        if (t->lastDrawn_ < stamp) bytes += t->releasePixels();
    return bytes;
}

// Counts four bytes a pixel, and a painter's copy even when its version is out of date, since the
// slot still holds it.
size_t Texture::residentBytes() {
    size_t bytes = 0;
    for (Texture* t : liveRoots()) {
        if (t->bitmap_) bytes += t->bitmap_->pixels.size() * 4;
        if (t->gpu_.handle) bytes += size_t(t->region_.width) * size_t(t->region_.height) * 4;
    }
    return bytes;
}

} // namespace platform
