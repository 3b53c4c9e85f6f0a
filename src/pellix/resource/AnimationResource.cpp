#include "pellix/resource/AnimationResource.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "pellix/debug/Debug.h"
#include "pellix/display/Animation.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/net/ResourceLoader.h"
#include "pellix/resource/ContainerCheck.h"
#include "platform/Device.h"
#include "platform/ScriptValue.h"

namespace pellix {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string memoryMB() { return platform::script::numberToString(platform::Device::privateMemoryMB()); }

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

} // namespace

// Ready instances of one animation name; the available list is used as a stack.
class AnimationResource::AnimPool {
public:
    AnimPool(std::string name, std::shared_ptr<const AnimationData> data, AnimationResource* owner)
        : name_(std::move(name)), data_(std::move(data)), owner_(owner) {}

    void grow(int count) {
        for (int i = 0; i < count; ++i) {
            available_.push_back(Animation::create(data_, owner_));
            ++created_;
        }
    }
    std::shared_ptr<Animation> take() {
        if (available_.empty()) grow(growSize_);
        auto a = available_.back();
        available_.pop_back();
        a->initialize();
        a->markHandedOut();
        inUse_.push_back(a);
        return a;
    }
    void give(Animation& a) {
        if (disposing_) return;
        auto it = std::find_if(inUse_.begin(), inUse_.end(), [&](const auto& p) { return p.get() == &a; });
        if (it == inUse_.end()) return;
        available_.push_back(*it);
        inUse_.erase(it);
    }
    void dispose() {
        disposing_ = true;
        for (auto& a : available_) a->destroy();
        for (auto& a : inUse_) a->destroy();
        available_.clear();
        inUse_.clear();
        disposing_ = false;
    }
    int created() const { return created_; }
    int available() const { return int(available_.size()); }
    int inUse() const { return int(inUse_.size()); }

private:
    std::string name_;
    std::shared_ptr<const AnimationData> data_;
    int created_ = 0;
    int growSize_ = POOL_GROW;
    std::vector<std::shared_ptr<Animation>> available_;
    std::vector<std::shared_ptr<Animation>> inUse_;
    AnimationResource* owner_;
    bool disposing_ = false;
};

AnimationResource::AnimationResource(std::string url) : url_(std::move(url)) {}

AnimationResource::~AnimationResource() { AnimationResource::dispose(); }

bool AnimationResource::load() {
    if (lower(url_).find(EXTENSION) == std::string::npos) {
        Debug::WARN("Incorrect animation file extension!");
        return false;
    }
    if (isDisposed()) return false;
    Debug::LOG("Load: " + url_);
    if (!_resourceLoader) _resourceLoader = std::make_shared<ResourceLoader>(url_, ResourceLoader::LOADER_TYPE_BINARY);
    _em->removeAllListener();
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_PROGRESS, [this](platform::Event& e) {
        ResourceEvent progress(ResourceEvent::LOAD_PROGRESS, false, e.data());
        dispatchEvent(progress);
    });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_COMPLETE, [this](platform::Event&) { onLoaded(); });
    _em->addEventListener(_resourceLoader, ResourceEvent::LOAD_ERROR, [this](platform::Event& e) {
        _em->removeAllListener();
        const std::string* why = e.dataAs<std::string>();
        failLoad(why ? *why : "Cannot load " + url_);
    });
    _resourceLoader->load(ResourceLoader::LOADER_TYPE_BINARY, url_);
    return true;
}

void AnimationResource::onLoaded() {
    _em->removeAllListener();
    std::string bytes = _resourceLoader->takeContent();
    _resourceLoader->unloadAndStop();
    std::string why;
    if (!loadFromBytes(url_, bytes, &why)) {
        failLoad(why);
        return;
    }
    ResourceEvent done(ResourceEvent::LOAD_COMPLETE);
    dispatchEvent(done);
}

void AnimationResource::onContextRestore() {
    lostContext_ = true;
    load();
}

bool AnimationResource::loadFromBytes(const std::string& name, const std::string& bytes, std::string* error) {
    if (isDisposed()) return fail(error, name + ": the resource is disposed");
    ContainerReader reader;
    if (!reader.read(name, bytes, error)) return false;
    bool ok = decoded_ ? restore(name, reader, error) : firstLoad(name, reader, error);
    if (ok) {
        decoded_ = true;
        lastError_.clear();
    }
    return ok;
}

bool AnimationResource::firstLoad(const std::string& name, ContainerReader& reader, std::string* error) {
    std::vector<std::shared_ptr<platform::TextureAtlas>> atlases;
    auto discard = [&] {
        for (auto& a : atlases) a->dispose();
    };
    try {
        for (size_t k = 0; k < reader.pageCount(); ++k) {
            Debug::LOG("Memory check point 0 " + memoryMB());
            auto texture = platform::Texture::fromBitmap(std::move(reader.pageBitmap(k)));
            Debug::LOG("Memory check point 1 " + memoryMB());
            reader.pageBitmap(k).release();
            Debug::LOG("Memory check point 2 " + memoryMB());
            atlases.push_back(std::make_shared<platform::TextureAtlas>(texture, reader.pageDescriptionText(k),
                                                                        name + " atlas " + std::to_string(k)));
        }
    } catch (const std::exception& e) {
        discard();
        return fail(error, name + ": " + e.what());
    }

    pugi::xml_node root = reader.mainXml().root();
    if (!ContainerCheck::checkAnimations(root, name, error)) {
        discard();
        return false;
    }
    auto lookup = [&](const std::string& textureName) -> std::shared_ptr<platform::Texture> {
        for (auto& a : atlases)
            if (auto t = a->getTexture(textureName)) return t;
        return nullptr;
    };
    std::map<std::string, std::shared_ptr<const AnimationData>> data;
    for (pugi::xml_node el = root.first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element) continue;
        auto d = std::make_shared<AnimationData>(AnimationData::fromElement(el, lookup));
        if (d->textures.empty()) {
            discard();
            return fail(error, name + ": animation \"" + d->name + "\" has no frame whose texture is in the file");
        }
        data[d->name] = std::move(d); // a later one of the same name replaces the earlier
    }
    std::map<std::string, std::unique_ptr<AnimPool>> pools;
    try {
        for (auto& [animName, d] : data) {
            auto pool = std::make_unique<AnimPool>(animName, d, this);
            pool->grow(POOL_SIZE);
            pools[animName] = std::move(pool);
        }
    } catch (const std::exception& e) {
        for (auto& [n, p] : pools) p->dispose();
        discard();
        return fail(error, name + ": " + e.what());
    }
    atlases_ = std::move(atlases);
    data_ = std::move(data);
    pools_ = std::move(pools);
    return true;
}

bool AnimationResource::restore(const std::string& name, ContainerReader& reader, std::string* error) {
    if (reader.pageCount() != atlases_.size())
        return fail(error, name + ": the file now has " + std::to_string(reader.pageCount()) + " atlas pages, " +
                               std::to_string(atlases_.size()) + " were loaded before");
    for (size_t k = 0; k < atlases_.size(); ++k) {
        const auto& region = atlases_[k]->texture()->root().region();
        const auto& bitmap = reader.pageBitmap(k);
        if (int(region.width) != bitmap.width || int(region.height) != bitmap.height)
            return fail(error, name + ": atlas page " + std::to_string(k) + " is now " + std::to_string(bitmap.width) + " x " +
                                   std::to_string(bitmap.height) + ", it was " + std::to_string(int(region.width)) + " x " +
                                   std::to_string(int(region.height)));
    }
    for (size_t k = 0; k < atlases_.size(); ++k) {
        atlases_[k]->texture()->refill(std::move(reader.pageBitmap(k)));
        reader.pageBitmap(k).release();
    }
    return true;
}

AnimationResource::AnimPool& AnimationResource::poolFor(const std::string& name) {
    auto it = pools_.find(name);
    if (it == pools_.end()) throw std::runtime_error(" Didn't find animation pool for " + name);
    return *it->second;
}

std::shared_ptr<Animation> AnimationResource::getInstance(const std::string& name) {
    auto a = poolFor(name).take();
    a->setX(0);
    a->setY(0);
    a->gotoAndPlay(0);
    return a;
}

void AnimationResource::instanceRemoved(Animation& animation) { poolFor(animation.name()).give(animation); }

std::vector<std::string> AnimationResource::animationNames() const {
    std::vector<std::string> names;
    for (auto& [n, d] : data_) names.push_back(n);
    return names;
}

std::shared_ptr<const AnimationData> AnimationResource::getAnimationData(const std::string& name) const {
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second;
}

int AnimationResource::poolCreated(const std::string& name) const {
    auto it = pools_.find(name);
    return it == pools_.end() ? 0 : it->second->created();
}

int AnimationResource::poolAvailable(const std::string& name) const {
    auto it = pools_.find(name);
    return it == pools_.end() ? 0 : it->second->available();
}

int AnimationResource::poolInUse(const std::string& name) const {
    auto it = pools_.find(name);
    return it == pools_.end() ? 0 : it->second->inUse();
}

void AnimationResource::dispose() {
    if (isDisposed()) return;
    for (auto& [n, p] : pools_) p->dispose();
    pools_.clear();
    data_.clear();
    for (auto& a : atlases_) a->dispose();
    atlases_.clear();
    BaseResource::dispose();
}

} // namespace pellix
