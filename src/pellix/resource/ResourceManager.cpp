/*
 * Drives resources through sequential passes by listening to their events. The constructor reads
 * the scene tables once; a load request then makes the scene's missing resources, copies its list
 * into a pass and steps through it, each completion event starting the next load. A restore walks
 * the scene lists and run-time atlases the same way with its own pass state. A finished or failed
 * load, like a finished restore, clears its state before dispatching the outcome and then starts
 * deferred work through runPending. Listeners may destroy the manager, so a liveness watch is
 * checked after such dispatches before members are used again.
 */
#include "pellix/resource/ResourceManager.h"

#include <algorithm>
#include <stdexcept>

#include "pellix/Pellix.h"
#include "pellix/config/ConfigFileList.h"
#include "pellix/debug/Debug.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/JsonResource.h"
#include "pellix/resource/RestoreableResource.h"
#include "pellix/resource/VffResource.h"
#include "pellix/resource/XmlResource.h"
#include "pellix/scene/MainScene.h"
#include "platform/Device.h"
#include "platform/Xml.h"

namespace pellix {

namespace {

// A payload that is not a double, float or int counts as 0, so the pass still reports the share of
// the resources before this one.
double fractionOf(const platform::Event& e) {
    if (auto d = e.dataAs<double>()) return *d;
    if (auto f = e.dataAs<float>()) return *f;
    if (auto i = e.dataAs<int>()) return *i;
    return 0;
}

std::string memoryMB() { return Debug::text(platform::Device::privateMemoryMB()); }

std::string attrOf(const BaseConfig::Record& r, const char* name) {
    auto it = r.find(name);
    return it == r.end() ? std::string() : it->second;
}

} // namespace

ResourceManager::ResourceManager() : _em(std::make_unique<EventManager>()) { readTables(); }

// The liveness token ends first, so a method still on the stack whose listener destroyed the
// manager can notice and return.
ResourceManager::~ResourceManager() {
    alive_.end();
    _em->dispose();
}

// Fills the tables that later lookups rely on. When a scene name occurs twice, the resource list
// of the later entry replaces the earlier one.
void ResourceManager::readTables() {
    auto scenes = ConfigFileList::SCENE_CONFIG.parse();
    for (pugi::xml_node scene : platform::xml::children(scenes->root(), "scene")) {
        std::string name = scene.attribute("name").value();
        if (scene.attribute("class")) sceneClass_[name] = scene.attribute("class").value();
        sceneItems_.insert_or_assign(name, TableConfig(platform::xml::child(scene, "resource")));
    }
    const std::pair<const char*, const ConfigFileList::Document*> kinds[] = {
        {IMAGE, &ConfigFileList::IMAGE_RESOURCE_CONFIG}, {ANIMATION, &ConfigFileList::ANIMATION_RESOURCE_CONFIG},
        {VFF, &ConfigFileList::VFF_RESOURCE_CONFIG},     {XML, &ConfigFileList::XML_RESOURCE_CONFIG},
        {JSON, &ConfigFileList::JSON_RESOURCE_CONFIG},
    };
    for (auto& [kind, doc] : kinds) kindLists_.insert_or_assign(kind, TableConfig(doc->parse()->root()));
}

std::optional<std::string> ResourceManager::sceneClassOf(const std::string& sceneName) const {
    auto it = sceneClass_.find(sceneName);
    if (it == sceneClass_.end()) return std::nullopt;
    return it->second;
}

bool ResourceManager::isSceneLoaded(const std::string& sceneName) const {
    auto it = sceneLoaded_.find(sceneName);
    return it != sceneLoaded_.end() && it->second;
}

// Run-time atlases have no entry in paths_, so an image missing there is asked for its own path.
std::string ResourceManager::pathOf(const BaseResource& resource) const {
    auto it = paths_.find(&resource);
    if (it != paths_.end()) return it->second;
    if (auto* image = dynamic_cast<const ImageResource*>(&resource)) return image->path();
    return {};
}

std::string ResourceManager::describe(const BaseResource& resource) const {
    return "Resource " + resource.id + " (" + pathOf(resource) + ")";
}

ResourceManager::ResourceList* ResourceManager::findListOf(const std::string& sceneName) {
    auto it = sceneLists_.find(sceneName);
    return it == sceneLists_.end() ? nullptr : &it->second;
}

// ---- scene lists ----

std::shared_ptr<BaseResource> ResourceManager::makeResource(const std::string& kind, const BaseConfig::Record& entry,
                                                            std::string& path) const {
    // Without a Pellix root the device counts as not weak. A weak device takes weakPath only when
    // the entry has one, so an entry with just the path a.png gives a.png on both kinds of device.
    // The chosen path also goes back to the caller, which records it for messages.
    Pellix* root = Pellix::current();
    bool weak = root && root->isWeakDevice;
    std::string weakPath = attrOf(entry, "weakPath");
    path = weak && !weakPath.empty() ? weakPath : attrOf(entry, "path");
    if (kind == IMAGE) return std::make_shared<ImageResource>(path);
    if (kind == ANIMATION) return std::make_shared<AnimationResource>(path);
    if (kind == VFF) return std::make_shared<VffResource>(path);
    if (kind == XML) return std::make_shared<XmlResource>(path);
    if (kind == JSON) {
        // Handed over as given; loading does not depend on it.
        bool check = attrOf(entry, "checkVersion") == "true" && entry.count("version") != 0;
        return std::make_shared<JsonResource>(path, check);
    }
    return nullptr;
}

// Makes only the listed resources that no scene holds yet, so running it again is harmless to
// existing ones. An unknown kind is skipped silently and an id absent from its kind's list is
// logged; neither stops the load.
void ResourceManager::buildReferences(const std::string& sceneName) {
    auto items = sceneItems_.find(sceneName);
    if (items == sceneItems_.end()) return;
    auto& list = sceneLists_[sceneName];
    for (auto& item : items->second.items) {
        // Ids are compared without their kind, so an Image and a Json entry sharing an id yield
        // only the one made first. The lookup also sees what this loop has already added, because
        // loadSceneResources puts the scene into sceneOrder_ beforehand.
        std::string id = attrOf(item, "id");
        std::string kind = attrOf(item, "type");
        // A resource listed by two scenes is one object, kept where it was made first.
        if (getReferenceByID(id, false)) continue;
        auto kindList = kindLists_.find(kind);
        if (kindList == kindLists_.end()) continue;
        const BaseConfig::Record* entry = kindList->second.getObjectById(id);
        if (!entry) {
            Debug::ERROR("The " + kind + " resource " + id + " of scene " + sceneName + " is not in the " + kind +
                         " resource list");
            continue;
        }
        std::string path;
        auto resource = makeResource(kind, *entry, path);
        if (!resource) continue;
        resource->id = id;
        paths_[resource.get()] = path;
        list.push_back(std::move(resource));
    }
}

// Asks the scene table and not the built list, since the next scene's list may not be filled yet
// when unloadCurrentTowards decides what to keep.
bool ResourceManager::sceneListsId(const std::string& sceneName, const std::string& id) const {
    auto items = sceneItems_.find(sceneName);
    if (items == sceneItems_.end()) return false;
    for (auto& item : items->second.items)
        if (attrOf(item, "id") == id) return true;
    return false;
}

void ResourceManager::disposeResource(const std::shared_ptr<BaseResource>& resource) {
    resource->dispose();
    // The key is an address: left in place, the entry could give its path to a later object
    // allocated at the same spot.
    paths_.erase(resource.get());
}

// Hands over the resources that the next scene's table lists and disposes the rest. Going from a
// loaded scene with a and b to a new one with b and c disposes a, carries b over still loaded, and
// leaves only c for the pass to load.
void ResourceManager::unloadCurrentTowards(const std::string& nextScene) {
    auto current = sceneLists_.find(currentScene_);
    if (current != sceneLists_.end()) {
        ResourceList old = std::move(current->second);
        sceneLists_.erase(current);
        sceneOrder_.erase(std::remove(sceneOrder_.begin(), sceneOrder_.end(), currentScene_), sceneOrder_.end());
        auto& next = sceneLists_[nextScene];
        if (std::find(sceneOrder_.begin(), sceneOrder_.end(), nextScene) == sceneOrder_.end())
            sceneOrder_.push_back(nextScene);
        for (auto& resource : old) {
            if (sceneListsId(nextScene, resource->id))
                next.push_back(resource);
            else
                disposeResource(resource);
        }
    }
    sceneLoaded_.erase(currentScene_);
}

// Scenes are searched in the order of sceneOrder_, not by name. A resource still waiting for its
// load is returned as well, so callers needing its content have to look at loaded.
std::shared_ptr<BaseResource> ResourceManager::getReferenceByID(const std::string& id, bool check) const {
    for (auto& scene : sceneOrder_) {
        auto list = sceneLists_.find(scene);
        if (list == sceneLists_.end()) continue;
        for (auto& resource : list->second) {
            if (resource->id != id) continue;
            if (check && !resource->loaded) Debug::ERROR("This resource have not been loaded");
            return resource;
        }
    }
    if (check) Debug::ERROR("This resource " + id + " is not exist,please check the id!");
    return nullptr;
}

// The reference is to the live list, which is erased when the scene is unloaded; a caller that
// needs it across a scene change has to copy it.
const ResourceManager::ResourceList& ResourceManager::getResourcesByName(const std::string& sceneName) const {
    auto list = sceneLists_.find(sceneName);
    if (list == sceneLists_.end()) throw std::runtime_error("Resources have not been initialized!");
    if (!isSceneLoaded(sceneName)) throw std::runtime_error("Resources have not been Loaded!");
    return list->second;
}

// ---- load pass ----

void ResourceManager::loadSceneResources(const std::string& sceneName, bool destroy) {
    // An empty name is ignored. A name the scene table does not know gives an empty list, and the
    // pass then ends at once with the usual completion event.
    if (sceneName.empty()) return;
    if (restoring_) {
        // Textures are being refilled; the scene loads right after.
        pendingLoad_ = PendingLoad{sceneName, destroy};
        return;
    }
    if (loading_) abandonLoadPass();
    if (!sceneLists_.count(sceneName)) {
        sceneLists_[sceneName];
        sceneOrder_.push_back(sceneName);
    }
    if (!currentScene_.empty()) {
        // A loaded current scene only announces completion again. While it is not marked loaded,
        // as after a failed first load, a repeated request starts a new pass that skips the
        // resources already loaded.
        if (currentScene_ == sceneName && isSceneLoaded(sceneName)) {
            ResourceEvent done(ResourceEvent::ALL_LOAD_COMPLETE);
            dispatchEvent(done);
            return;
        }
        if (currentScene_ != sceneName && destroy) unloadCurrentTowards(sceneName);
    }
    currentScene_ = sceneName;
    buildReferences(sceneName);
    load_ = Pass{};
    // The copy keeps the resources alive and the positions fixed even if the scene's own list
    // changes during the pass.
    load_.list = sceneLists_[sceneName];
    load_.count = load_.list.size();
    loading_ = true;
    stepLoad();
}

void ResourceManager::dropTokens(std::vector<platform::ListenerToken>& tokens) {
    for (auto& t : tokens) _em->removeEventListener(t);
    tokens.clear();
}

void ResourceManager::abandonLoadPass() {
    Debug::WARN("A new scene load replaces the load of " + currentScene_);
    dropTokens(load_.tokens);
    load_ = Pass{};
    loading_ = false;
}

// Starts the next unloaded resource and returns; the loop serves only to pass over loaded ones.
// Then onLoadComplete or failLoadPass carries on. In a list of three whose first is loaded,
// position goes from 0 to 1, the second is started, and its completion event moves position to 2.
void ResourceManager::stepLoad() {
    while (loading_ && load_.position < load_.list.size()) {
        auto resource = load_.list[load_.position];
        if (resource->loaded) {
            ++load_.position;
            continue;
        }
        size_t position = load_.position;
        std::weak_ptr<BaseResource> weak = resource;
        // The handlers are in place before load() is called, since a resource may finish or fail
        // inside that call.
        forwardProgress(resource, load_, loading_, ResourceEvent::LOAD_PROGRESS, position);
        load_.tokens.push_back(
            _em->addEventListener(resource, ResourceEvent::LOAD_COMPLETE, [this, weak](platform::Event&) {
                if (auto r = weak.lock()) onLoadComplete(r);
            }));
        load_.tokens.push_back(
            _em->addEventListener(resource, ResourceEvent::LOAD_ERROR, [this, weak](platform::Event& e) {
                const std::string* why = e.dataAs<std::string>();
                if (auto r = weak.lock()) failLoadPass(r, why ? *why : "the file cannot be read");
            }));
        Debug::LOG("Load " + resource->id);
        Debug::LOG("Before loading memory: " + memoryMB());
        auto alive = alive_.watch();
        bool started = resource->load();
        if (!alive.alive()) return;
        // A refusal counts only while this position is still open, because an event raised inside
        // load() may already have advanced or ended the pass.
        if (!started && loading_ && load_.position == position && !resource->loaded) {
            std::string why = resource->lastError();
            failLoadPass(resource, why.empty() ? "the resource refused to load its file" : why);
        }
        return;
    }
    if (loading_) endLoadPass();
}

void ResourceManager::onLoadComplete(const std::shared_ptr<BaseResource>& resource) {
    // Only the resource at the current position is accepted, so a late event from another one
    // cannot advance the pass.
    if (!loading_ || load_.position >= load_.list.size() || load_.list[load_.position] != resource) return;
    Debug::LOG("Load complete current memory " + memoryMB());
    dropTokens(load_.tokens);
    resource->loaded = true;
    ++load_.position;
    stepLoad();
}

// Callers pass a shared_ptr of their own and not an element of load_.list, because clearing load_
// empties that list before describe reads the resource.
void ResourceManager::failLoadPass(const std::shared_ptr<BaseResource>& resource, const std::string& why) {
    if (!loading_) return;
    dropTokens(load_.tokens);
    load_ = Pass{};
    loading_ = false;
    lastError_ = describe(*resource) + " failed to load: " + why;
    Debug::ERROR(lastError_);
    auto alive = alive_.watch();
    ResourceEvent error(ResourceEvent::LOAD_ERROR, false, lastError_);
    dispatchEvent(error);
    if (alive.alive()) runPending();
}

// The scene is marked loaded and the pass cleared before the event goes out, so a listener can
// call getResourcesByName right away or start another scene without abandoning this pass.
void ResourceManager::endLoadPass() {
    dropTokens(load_.tokens);
    load_ = Pass{};
    loading_ = false;
    sceneLoaded_[currentScene_] = true;
    auto alive = alive_.watch();
    ResourceEvent done(ResourceEvent::ALL_LOAD_COMPLETE);
    dispatchEvent(done);
    if (alive.alive()) runPending();
}

// A listener of the final event may already have started a pass, whose end will come back here. A
// waiting restore goes before a waiting load, which then runs once the restore ends.
void ResourceManager::runPending() {
    if (loading_ || restoring_) return;
    if (restorePending_) {
        restoreContext();
        return;
    }
    if (pendingLoad_) {
        // The request is copied and cleared first; a load that completes inside the call comes
        // back to runPending and would otherwise run the same request again.
        PendingLoad next = *pendingLoad_;
        pendingLoad_.reset();
        loadSceneResources(next.name, next.destroy);
    }
}

// ---- run-time atlases ----

void ResourceManager::registerDynamicAtlasImageResource(const std::shared_ptr<ImageResource>& image) {
    // An image registered twice would be restored twice in one pass. Registration shares
    // ownership, so the atlas lives at least until it is unregistered or the manager goes.
    if (!image || std::find(dynamic_.begin(), dynamic_.end(), image) != dynamic_.end()) return;
    dynamic_.push_back(image);
}

void ResourceManager::unregisterDynamicAtlasImageResource(const std::shared_ptr<ImageResource>& image) {
    dynamic_.erase(std::remove(dynamic_.begin(), dynamic_.end(), image), dynamic_.end());
}

// Loads one atlas outside the passes, without waiting for them or moving their position.
// dynamicLoads_ owns the record while the handlers hold it weakly; completion, failure and
// disposal each call finish, which removes the subscriptions and the record. Disposal ends the
// wait silently, with neither callback nor onError called.
void ResourceManager::getDynamicAtlasImageResource(const std::shared_ptr<ImageResource>& image, AtlasCallback callback,
                                                   ProgressCallback progress, ErrorCallback onError) {
    if (!image) return;
    if (image->loaded) {
        if (callback) callback(image);
        return;
    }
    auto record = std::make_shared<DynamicLoad>();
    record->image = image;
    dynamicLoads_.push_back(record);
    std::weak_ptr<DynamicLoad> weakRecord = record;
    // Drops this load's own subscriptions and nothing else.
    auto finish = [this, weakRecord] {
        auto r = weakRecord.lock();
        if (!r) return false;
        dropTokens(r->tokens);
        dynamicLoads_.erase(std::remove(dynamicLoads_.begin(), dynamicLoads_.end(), r), dynamicLoads_.end());
        return true;
    };
    auto fail = [this, finish, weakRecord, onError](const std::string& why) {
        auto r = weakRecord.lock();
        auto img = r ? r->image.lock() : nullptr;
        if (!finish()) return;
        std::string message = (img ? describe(*img) : std::string("Resource")) + " failed to load: " + why;
        Debug::ERROR(message);
        if (onError) onError(message);
    };
    if (progress) record->tokens.push_back(_em->addEventListener(image, ResourceEvent::LOAD_PROGRESS, progress));
    record->tokens.push_back(
        _em->addEventListener(image, ResourceEvent::LOAD_COMPLETE, [finish, weakRecord, callback](platform::Event&) {
            auto r = weakRecord.lock();
            auto img = r ? r->image.lock() : nullptr;
            if (!finish() || !img) return;
            // Set before the callback, so a request the callback makes for the same image is
            // answered at once.
            img->loaded = true;
            if (callback) callback(img);
        }));
    record->tokens.push_back(_em->addEventListener(image, ResourceEvent::LOAD_ERROR, [fail](platform::Event& e) {
        const std::string* why = e.dataAs<std::string>();
        fail(why ? *why : "the file cannot be read");
    }));
    record->tokens.push_back(
        _em->addEventListener(image, ImageResource::DISPOSE, [finish](platform::Event&) { finish(); }));
    if (!image->load()) fail(image->isDisposed() ? "the atlas is disposed" : "the atlas refused to load");
}

// ---- restore pass ----

void ResourceManager::setHostVisible(bool visible) {
    Pellix* root = Pellix::current();
    if (root && root->mainScene()) root->mainScene()->setVisible(visible);
}

// Joins all scene lists and the registered atlases into one pass: lists of 3 and 2 plus one atlas
// give a count of 6, including those that stepRestore passes over.
void ResourceManager::restoreContext() {
    if (loading_ || restoring_) {
        // The pass under way may still make textures on the old context: restore when it ends.
        restorePending_ = true;
        return;
    }
    // Cleared before the empty-list exit, where runPending would otherwise see the flag and call
    // back here without end.
    restorePending_ = false;
    ResourceList list;
    for (auto& scene : sceneOrder_) {
        auto l = sceneLists_.find(scene);
        if (l != sceneLists_.end()) list.insert(list.end(), l->second.begin(), l->second.end());
    }
    list.insert(list.end(), dynamic_.begin(), dynamic_.end());
    if (list.empty()) {
        runPending();
        return;
    }
    restore_ = Pass{};
    restore_.list = std::move(list);
    restore_.count = restore_.list.size();
    // Set before the start event, so a load that a listener asks for is deferred and not started.
    restoring_ = true;
    auto alive = alive_.watch();
    ResourceEvent start(ResourceEvent::RESTORE_START);
    dispatchEvent(start);
    if (!alive.alive()) return;
    setHostVisible(false);
    stepRestore();
}

void ResourceManager::stepRestore() {
    // Starts one resource and returns; its handlers continue the pass. onContextRestore therefore
    // has to lead to a completion, an error or, for an image, a disposal, since the position of a
    // started resource moves on nothing else.
    while (restoring_ && restore_.position < restore_.list.size()) {
        auto resource = restore_.list[restore_.position];
        auto restoreable = std::dynamic_pointer_cast<RestoreableResource>(resource);
        // Only what finished loading has textures to refill.
        if (!restoreable || !resource->loaded || resource->isDisposed()) {
            ++restore_.position;
            continue;
        }
        size_t position = restore_.position;
        std::weak_ptr<BaseResource> weak = resource;
        forwardProgress(resource, restore_, restoring_, ResourceEvent::RESTORE_PROGRESS, position);
        restore_.tokens.push_back(
            _em->addEventListener(resource, ResourceEvent::LOAD_COMPLETE,
                                  [this, position](platform::Event&) { onRestoreComplete(position); }));
        restore_.tokens.push_back(
            _em->addEventListener(resource, ResourceEvent::LOAD_ERROR, [this, position, weak](platform::Event& e) {
                if (!restoring_ || restore_.position != position) return;
                const std::string* why = e.dataAs<std::string>();
                auto r = weak.lock();
                lastError_ = (r ? describe(*r) : std::string("Resource")) +
                             " failed to restore: " + (why ? *why : "the file cannot be read");
                Debug::ERROR(lastError_);
                // The failure is reported before the pass advances, and onRestoreComplete checks
                // the position again in case a listener has already moved it on.
                auto alive = alive_.watch();
                ResourceEvent error(ResourceEvent::LOAD_ERROR, false, lastError_);
                dispatchEvent(error);
                if (alive.alive()) onRestoreComplete(position);
            }));
        // A run-time atlas disposed by its owner mid-restore never completes: go on without it.
        if (std::dynamic_pointer_cast<ImageResource>(resource))
            restore_.tokens.push_back(_em->addEventListener(
                resource, ImageResource::DISPOSE, [this, position](platform::Event&) { onRestoreComplete(position); }));
        restoreable->onContextRestore();
        return;
    }
    if (restoring_) endRestorePass();
}

// The handler keeps references to pass and running, so callers hand in members and never locals.
// The resource's fraction is added to its position and divided by the list length: at position 1
// of 4, a fraction of 0.5 gives (0.5 + 1) / 4 = 0.375. Resources passed over count as done.
void ResourceManager::forwardProgress(const std::shared_ptr<BaseResource>& resource, Pass& pass, const bool& running,
                                      const char* type, size_t position) {
    pass.tokens.push_back(_em->addEventListener(
        resource, ResourceEvent::LOAD_PROGRESS, [this, &pass, &running, type, position](platform::Event& e) {
            if (!running || pass.position != position || pass.count == 0) return;
            ResourceEvent progress(type, false, (fractionOf(e) + double(position)) / double(pass.count));
            dispatchEvent(progress);
        }));
}

// Serves completion, disposal and reported failure alike. The position captured by each handler
// makes a late event for an earlier resource do nothing.
void ResourceManager::onRestoreComplete(size_t position) {
    if (!restoring_ || restore_.position != position) return;
    dropTokens(restore_.tokens);
    ++restore_.position;
    stepRestore();
}

// The main scene is shown only after the completion event, so listeners act while it is still
// hidden; deferred work comes last.
void ResourceManager::endRestorePass() {
    dropTokens(restore_.tokens);
    restore_ = Pass{};
    restoring_ = false;
    auto alive = alive_.watch();
    ResourceEvent done(ResourceEvent::RESTORE_COMPLETE);
    dispatchEvent(done);
    if (!alive.alive()) return;
    setHostVisible(true);
    runPending();
}

// ---- reload ----

void ResourceManager::reloadSceneResource(const std::string& sceneName, const std::string& id) {
    // The resource has to be in this scene's own list; one shared with another scene and held
    // there counts as not existing here.
    ResourceList* list = findListOf(sceneName);
    auto items = sceneItems_.find(sceneName);
    if (!list || items == sceneItems_.end()) {
        Debug::ERROR("Resources have not been initialized!");
        return;
    }
    auto at = std::find_if(list->begin(), list->end(), [&](const auto& r) { return r->id == id; });
    const BaseConfig::Record* item = nullptr;
    for (auto& i : items->second.items)
        if (attrOf(i, "id") == id) item = &i;
    if (at == list->end() || !item) {
        Debug::ERROR("This resource " + id + " is not exist,please check the id!");
        return;
    }
    std::string kind = attrOf(*item, "type");
    auto kindList = kindLists_.find(kind);
    const BaseConfig::Record* entry = kindList == kindLists_.end() ? nullptr : kindList->second.getObjectById(id);
    if (!entry) return;
    std::string path;
    // Made before the old object is disposed, so a kind that yields nothing leaves the scene as it
    // was.
    auto fresh = makeResource(kind, *entry, path);
    if (!fresh) return;
    (*at)->loaded = false;
    disposeResource(*at);
    fresh->id = id;
    paths_[fresh.get()] = path;
    *at = fresh;
    // Otherwise loadSceneResources would take a current scene as complete and skip the pass. With
    // the third of five loaded resources replaced, only that one is loaded, and progress runs from
    // 0.4 to 0.6 before completion.
    sceneLoaded_[sceneName] = false;
    loadSceneResources(sceneName, false);
}

} // namespace pellix
