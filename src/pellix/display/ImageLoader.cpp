/*
 * Fetches one picture through a ResourceLoader and shows it as an Image child. load() starts a
 * fetch, whose events lead to onFetched() or onFailed(). A new graphics context starts a second
 * fetch of the same address, and reloading_ tells onFetched() to refill the existing texture
 * instead of building a new one.
 */
#include "pellix/display/ImageLoader.h"

#include "pellix/debug/Debug.h"
#include "pellix/event/ContextSignal.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/net/ResourceLoader.h"

namespace pellix {

std::shared_ptr<ImageLoader> ImageLoader::create() { return std::make_shared<ImageLoader>(); }

ImageLoader::ImageLoader() : fetcher_(std::make_shared<ResourceLoader>("", ResourceLoader::LOADER_TYPE_IMAGE)) {
    em_.addEventListener(fetcher_, ResourceEvent::LOAD_COMPLETE, this, [this](platform::Event&) { onFetched(); });
    em_.addEventListener(fetcher_, ResourceEvent::LOAD_ERROR, this, [this](platform::Event& e) {
        const std::string* why = e.dataAs<std::string>();
        onFailed(why ? *why : "");
    });
    em_.addEventListener(&ContextSignal::source(), ContextSignal::CONTEXT_CREATED, this,
                         [this](platform::Event&) { onContextCreated(); });
}

// The listeners capture this, and the context source is shared, so they must go before the object
// does.
ImageLoader::~ImageLoader() { em_.removeAllListener(); }

bool ImageLoader::isFetching() const { return fetcher_ && fetcher_->isLoading(); }

void ImageLoader::load(const std::string& url, int width, int height) {
    if (isDisposed()) return;
    if (url != url_) {
        url_ = url;
        width_ = width;
        height_ = height;
        // A refetch for the old address may be pending; with the flag cleared, the next picture
        // gets its own texture.
        reloading_ = false;
        if (url.empty()) {
            // Nothing to fetch; an older fetch must not land after this.
            fetcher_->unloadAndStop();
            return;
        }
        loaded_ = false;
        if (!ResourceLoader::isAllowedAddress(url)) {
            onFailed("only http and https addresses or asset paths inside the application directory can be shown");
            return;
        }
        fetch();
        return;
    }
    // While the first fetch of this address is still running, nothing is sent here; onFetched()
    // will do it. A size passed with an unchanged address is ignored.
    if (loaded_) dispatchEventWith(COMPLETE);
}

void ImageLoader::fetch() { fetcher_->load(ResourceLoader::LOADER_TYPE_IMAGE, url_); }

void ImageLoader::onFetched() {
    // A COMPLETE listener may release the last outside reference, so this one keeps the object
    // alive until the method returns.
    auto keep = weak_from_this().lock();
    platform::Bitmap& picture = fetcher_->getBitmap();
    if (reloading_ && texture_) {
        reloading_ = false;
        // The texture object stays the same, so the image and other holders need no update, and
        // COMPLETE is not sent again.
        texture_->refill(std::move(picture));
        picture.release();
        return;
    }
    reloading_ = false;
    // The old image goes first, because it still uses the texture disposed next.
    removeChildren(0, -1, true);
    if (texture_) texture_->dispose();
    // The painter's copy is the one kept; after a lost context the picture is fetched again.
    texture_ = platform::Texture::fromBitmap(std::move(picture), platform::Texture::Keep::UntilUploaded);
    picture.release();
    image_ = std::make_shared<platform::Image>(texture_);
    addChild(image_);
    if (width_ != 0) image_->setWidth(float(width_));
    if (height_ != 0) image_->setHeight(float(height_));
    loaded_ = true;
    dispatchEventWith(COMPLETE);
}

void ImageLoader::onFailed(const std::string& why) {
    // Logged before the address is cleared, since the message contains it.
    Debug::WARN("Picture " + url_ + " not shown: " + why);
    // Forget the address, so that asking for it again fetches it again.
    url_.clear();
    reloading_ = false;
}

void ImageLoader::onContextCreated() {
    // During the first fetch of a new address loaded_ is false, so that fetch is left to finish
    // undisturbed.
    if (!loaded_ || url_.empty() || !texture_) return;
    reloading_ = true;
    fetch();
}

void ImageLoader::dispose() {
    if (isDisposed()) return;
    // Listeners go first, so that stopping the fetcher cannot call back into a half-released
    // object.
    em_.dispose();
    if (fetcher_) fetcher_->unloadAndStop();
    fetcher_.reset();
    if (image_) image_->dispose();
    image_.reset();
    if (texture_) texture_->dispose();
    texture_.reset();
    platform::Sprite::dispose();
}

} // namespace pellix
