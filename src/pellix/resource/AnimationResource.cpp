/*
 * Loads the atlases and animation data of a container and keeps a pool of instances for each
 * animation name. firstLoad() builds everything in local variables and moves it into the members
 * at the end, so a failure on the way leaves the data and pools as they were. After that an
 * instance cycles: getInstance() takes it from its pool and rewinds it, and instanceRemoved() puts
 * it back by the name it carries.
 */
#include "pellix/resource/AnimationResource.h"

#include <algorithm>
#include <stdexcept>

#include "pellix/debug/Debug.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/ContainerCheck.h"

namespace pellix {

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
        // The pool keeps its own reference, so an instance handed out stays alive until the pool
        // is disposed, even if the caller drops its pointer.
        inUse_.push_back(a);
        return a;
    }
    void give(Animation& a) {
        // While dispose() walks the two lists, an instance given back from inside destroy() must
        // not change them.
        if (disposing_) return;
        auto it = std::find_if(inUse_.begin(), inUse_.end(), [&](const auto& p) { return p.get() == &a; });
        // An instance given back twice is no longer found here, so it cannot wait in the pool
        // twice and go out to two callers.
        if (it == inUse_.end()) return;
        // Copied before the erase, so the instance is not left without an owner in between.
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
    // Only goes up. Between calls, until disposal, it equals waiting plus handed out: after 11
    // takes from a pool that began with 10 it is 20, with 9 waiting and 11 out.
    int created_ = 0;
    int growSize_ = POOL_GROW;
    std::vector<std::shared_ptr<Animation>> available_;
    std::vector<std::shared_ptr<Animation>> inUse_;
    // A plain pointer, since the resource owns its pools and clears them in dispose().
    AnimationResource* owner_;
    bool disposing_ = false;
};

AnimationResource::AnimationResource(std::string url) : ContainerResource(std::move(url), EXTENSION) {}

// The call is qualified because virtual dispatch in a destructor reaches no further than this
// class. If dispose() has already run, it returns at once.
AnimationResource::~AnimationResource() { AnimationResource::dispose(); }

void AnimationResource::loadStarted() { Debug::LOG("Load: " + url()); }

void AnimationResource::pageStep(PageStep step) {
    switch (step) {
    case PageStep::BeforeTexture: Debug::LOG("Memory check point 0 " + memoryMB()); break;
    case PageStep::TextureMade: Debug::LOG("Memory check point 1 " + memoryMB()); break;
    case PageStep::BitmapReleased: Debug::LOG("Memory check point 2 " + memoryMB()); break;
    case PageStep::Refilled: break;
    }
}

bool AnimationResource::firstLoad(const std::string& name, ContainerReader& reader, std::string* error) {
    std::vector<std::shared_ptr<platform::TextureAtlas>> atlases;
    // The atlases are not members yet, so dispose() would not reach them; a failure after this
    // point has to release them itself.
    auto discard = [&] {
        for (auto& a : atlases) a->dispose();
    };
    if (!makeAtlases(name, reader, atlases, error)) return false;

    pugi::xml_node root = reader.mainXml().root();
    if (!ContainerCheck::checkAnimations(root, name, error)) {
        discard();
        return false;
    }
    // Pages are searched in list order, so a texture name found on two pages comes from the
    // earlier one.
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
        // Pools go before the atlases, because their instances show textures of those pages.
        for (auto& [n, p] : pools) p->dispose();
        discard();
        return fail(error, name + ": " + e.what());
    }
    atlases_ = std::move(atlases);
    data_ = std::move(data);
    pools_ = std::move(pools);
    return true;
}

// Throws for an unknown name; the counters and getAnimationData() do their own lookup so that they
// can answer 0 or null instead.
AnimationResource::AnimPool& AnimationResource::poolFor(const std::string& name) {
    auto it = pools_.find(name);
    if (it == pools_.end()) throw std::runtime_error(" Didn't find animation pool for " + name);
    return *it->second;
}

std::shared_ptr<Animation> AnimationResource::getInstance(const std::string& name) {
    auto a = poolFor(name).take();
    // A reused instance may still have the position and frame of its last use, so these are set
    // anew each time.
    a->setX(0);
    a->setY(0);
    a->gotoAndPlay(0);
    return a;
}

void AnimationResource::instanceRemoved(Animation& animation) { poolFor(animation.name()).give(animation); }

std::vector<std::string> AnimationResource::animationNames() const {
    std::vector<std::string> names;
    // The names come in the map's sorted order, not in the order of the file.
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
    // The pools stay in the map while they are disposed, so an instance that reports its removal
    // from destroy() still finds its pool, which then ignores it.
    for (auto& [n, p] : pools_) p->dispose();
    pools_.clear();
    data_.clear();
    ContainerResource::dispose();
}

} // namespace pellix
