/*
 * Loads a texture atlas as a two-step state machine: step_ tells whether the description or the
 * picture is being read, and currentPath_ which file that is. startStep() wires the listeners and
 * starts the loader, and the completion handlers either move to the next step or finish. Success
 * and failure both put step_ and currentPath_ back to the description, so that load() can be
 * called again. restore_ decides whether an existing atlas is refilled or a new one built.
 */
#include "pellix/resource/ImageResource.h"

#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/net/ResourceLoader.h"
#include "platform/Device.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/PictureSource.h"

namespace pellix {

// path_ is declared before currentPath_ and so is initialised first; currentPath_ copies the
// member, not the moved-from argument.
ImageResource::ImageResource(std::string path) : path_(std::move(path)), currentPath_(path_) {}

ImageResource::~ImageResource() {
    if (atlas_) atlas_->dispose();
}

bool ImageResource::load() {
    if (isDisposed()) return false;
    startStep();
    return true;
}

void ImageResource::startStep() {
    // The picture is read as bytes: only its header is decoded now, its pixels when it is drawn.
    const char* type = step_ == Step::Text ? ResourceLoader::LOADER_TYPE_TEXT : ResourceLoader::LOADER_TYPE_BINARY;
    if (!_resourceLoader) _resourceLoader = std::make_shared<ResourceLoader>(currentPath_, type);
    // Listeners of an earlier step or load are dropped first, or one completion would be handled
    // twice.
    _em->removeAllListener();
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_COMPLETE, [this](platform::Event&) {
        if (step_ == Step::Text)
            onDescriptionLoaded();
        else
            onImageLoaded();
    });
    // The description step tells no progress: the fraction is the picture's alone.
    if (step_ == Step::Image) {
        _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_PROGRESS, [this](platform::Event& e) {
            ResourceEvent progress(ResourceEvent::LOAD_PROGRESS, false, e.data());
            dispatchEvent(progress);
        });
    }
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_ERROR, [this](platform::Event& e) {
        // The event may carry no text, in which case a message with the current path is used.
        const std::string* why = e.dataAs<std::string>();
        fail(why ? *why : "Cannot load " + currentPath_);
    });
    _resourceLoader->load(type, currentPath_);
}

void ImageResource::onDescriptionLoaded() {
    _em->removeAllListener();
    try {
        description_ = platform::TextureAtlas::parse(_resourceLoader->getContent(), path_);
        std::string imagePath = platform::TextureAtlas::imagePathOf(*description_, path_);
        auto slash = path_.find_last_of('/');
        // The folder is kept with its slash: "a/b/x.xml" with the image path "p.png" gives
        // "a/b/p.png". Without a slash in path_ the image path is used alone.
        currentPath_ = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + imagePath;
    } catch (const std::exception& e) {
        description_.reset();
        fail(e.what());
        return;
    }
    // Moving the loader out leaves _resourceLoader null, which makes startStep() create a new one
    // for the picture. The old one is kept alive because this code runs inside its event.
    finishedLoader_ = std::move(_resourceLoader);
    finishedLoader_->unloadAndStop();
    step_ = Step::Image;
    startStep();
}

void ImageResource::onImageLoaded() {
    _em->removeAllListener();
    try {
        // The size from the header, checked before anything is decoded.
        const std::string bytes = _resourceLoader->takeContent();
        const auto header = platform::BitmapIO::header(bytes, currentPath_);
        auto file = platform::Storage::assetPath(currentPath_);
        if (!file) throw platform::ImageError("cannot read image '" + currentPath_ + "': it is no asset path");
        auto source = std::make_shared<platform::PictureSource>(*file, header.width, header.height);
        // A context lost before the first load finished leaves restore_ set but no atlas, so the
        // atlas is then built as in a first load.
        if (restore_ && atlas_) {
            atlas_->texture()->refill(std::move(source));
        } else {
            auto texture = platform::Texture::fromSource(header.width, header.height, std::move(source));
            atlas_ = std::make_shared<platform::TextureAtlas>(texture, *description_, path_);
        }
    } catch (const std::exception& e) {
        fail(e.what());
        return;
    }
    finishedLoader_ = std::move(_resourceLoader);
    finishedLoader_->unloadAndStop();
    // All state is back to its starting values before the event is sent, so a listener can call
    // load() from its handler.
    description_.reset();
    restore_ = false;
    step_ = Step::Text;
    currentPath_ = path_;
    lastError_.clear();
    Debug::LOG("Memory check point " + Debug::text(platform::Device::privateMemoryMB()));
    ResourceEvent done(ResourceEvent::LOAD_COMPLETE);
    dispatchEvent(done);
}

// Stops the loader and resets the steps before failLoad() reports the message. An atlas from an
// earlier load is kept.
void ImageResource::fail(const std::string& message) {
    _em->removeAllListener();
    if (_resourceLoader) _resourceLoader->unloadAndStop();
    // A later load starts over from the description.
    step_ = Step::Text;
    currentPath_ = path_;
    description_.reset();
    restore_ = false;
    failLoad(message);
}

void ImageResource::onContextRestore() {
    if (isDisposed()) return;
    // A step still running is abandoned, since reading starts over from the description.
    if (_resourceLoader) _resourceLoader->unloadAndStop();
    step_ = Step::Text;
    currentPath_ = path_;
    restore_ = true;
    load();
}

std::shared_ptr<platform::Image> ImageResource::getResource(const std::string& name) const {
    if (!atlas_) return nullptr;
    auto texture = atlas_->getTexture(name);
    if (!texture) return nullptr;
    return std::make_shared<platform::Image>(texture);
}

// The loader of the last finished step is held until here or until the next step finishes, so it
// has to be released separately from the base class's own.
void ImageResource::dispose() {
    if (isDisposed()) return;
    ResourceEvent disposing(DISPOSE);
    dispatchEvent(disposing);
    if (atlas_) {
        atlas_->dispose();
        atlas_.reset();
    }
    description_.reset();
    if (finishedLoader_) {
        finishedLoader_->unloadAndStop();
        finishedLoader_.reset();
    }
    RestoreableResource::dispose();
}

} // namespace pellix
