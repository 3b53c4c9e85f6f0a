#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pellix/config/TableConfig.h"
#include "pellix/event/EventManager.h"
#include "pellix/resource/BaseResource.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pellix {

class ImageResource;

// Owns the game's file-backed resources. It builds a list of resources per scene from the
// scene table and the five resource lists, loads a scene's list one resource after another
// with one progress fraction ("loadprogress", then "resourceeventallloadcomplete"), hands
// resources out by id, disposes what the next scene does not list, serves atlases made at run
// time, and after a lost graphics context reloads every resource that holds textures
// ("resourceeventcontextrestorestart", "...restoreprogress", "...restorecomplete").
//
// One pass runs at a time. A restore asked for during a load pass runs when that pass ends; a
// load asked for during a restore runs when the restore ends; a new load asked for during a
// load pass replaces it (the last request wins). A resource that cannot be loaded ends its
// load pass with "resourceeventloaderror" (data: std::string naming the id and the path);
// during a restore it is reported the same way and the pass goes on with the next one.
class ResourceManager : public platform::EventDispatcher {
public:
    // The kind names of the scene table.
    static constexpr const char* IMAGE = "Image";
    static constexpr const char* ANIMATION = "Animation";
    static constexpr const char* VFF = "Vff";
    static constexpr const char* XML = "Xml";
    static constexpr const char* JSON = "Json";

    using ResourceList = std::vector<std::shared_ptr<BaseResource>>;
    using AtlasCallback = std::function<void(const std::shared_ptr<ImageResource>&)>;
    using ProgressCallback = std::function<void(platform::Event&)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    // Reads the built-in scene table and resource lists (ConfigFileList).
    ResourceManager();
    ~ResourceManager() override;

    void loadSceneResources(const std::string& sceneName, bool destroy = true);
    // The first resource with that id in any scene list, or nullptr. With check on, a missing or
    // not yet loaded resource is reported on the debug output.
    std::shared_ptr<BaseResource> getReferenceByID(const std::string& id, bool check = true) const;
    template <class T>
    std::shared_ptr<T> getReferenceAs(const std::string& id, bool check = true) const {
        return std::dynamic_pointer_cast<T>(getReferenceByID(id, check));
    }
    // Throws std::runtime_error "Resources have not been initialized!" or "Resources have not been Loaded!".
    const ResourceList& getResourcesByName(const std::string& sceneName) const;

    void registerDynamicAtlasImageResource(const std::shared_ptr<ImageResource>& image);
    void unregisterDynamicAtlasImageResource(const std::shared_ptr<ImageResource>& image);
    // Hands the loaded atlas to `callback` (at once when it is loaded already). Only this load's
    // own subscriptions are dropped when it completes, fails or the atlas is disposed meanwhile;
    // a failure is logged and given to `onError` when there is one.
    void getDynamicAtlasImageResource(const std::shared_ptr<ImageResource>& image, AtlasCallback callback,
                                      ProgressCallback progress = nullptr, ErrorCallback onError = nullptr);

    // Reloads every loaded resource that holds textures, scene lists first, then run-time atlases.
    void restoreContext();
    // Makes one listed resource anew (disposing the old object) and runs a load pass over the scene.
    void reloadSceneResource(const std::string& sceneName, const std::string& id);

    // The scene table: scene name -> class name.
    const std::map<std::string, std::string>& sceneClass() const { return sceneClass_; }
    std::optional<std::string> sceneClassOf(const std::string& sceneName) const;
    const std::string& currentSceneName() const { return currentScene_; }
    bool isSceneLoaded(const std::string& sceneName) const;
    bool isLoading() const { return loading_; }
    bool isRestoring() const { return restoring_; }
    bool restorePending() const { return restorePending_; }
    // The path a resource was made with (empty when the manager did not make it).
    std::string pathOf(const BaseResource& resource) const;
    const std::string& lastError() const { return lastError_; }
    const std::vector<std::shared_ptr<ImageResource>>& dynamicResources() const { return dynamic_; }

private:
    struct Pass {
        ResourceList list;
        size_t position = 0;
        size_t count = 0;
        std::vector<platform::ListenerToken> tokens;
        bool waiting = false;
    };
    struct PendingLoad {
        std::string name;
        bool destroy;
    };
    struct DynamicLoad {
        std::weak_ptr<ImageResource> image;
        std::vector<platform::ListenerToken> tokens;
    };

    void readTables();
    void buildReferences(const std::string& sceneName);
    std::shared_ptr<BaseResource> makeResource(const std::string& kind, const BaseConfig::Record& entry,
                                               std::string& path) const;
    void unloadCurrentTowards(const std::string& nextScene);
    bool sceneListsId(const std::string& sceneName, const std::string& id) const;
    ResourceList* findListOf(const std::string& sceneName);
    void disposeResource(const std::shared_ptr<BaseResource>& resource);

    void stepLoad();
    void onLoadComplete(const std::shared_ptr<BaseResource>& resource);
    void failLoadPass(const std::shared_ptr<BaseResource>& resource, const std::string& why);
    void endLoadPass();
    void abandonLoadPass();
    void dropTokens(std::vector<platform::ListenerToken>& tokens);

    void stepRestore();
    // Passes a resource's progress on as `type`, scaled to the whole pass, while `running` and
    // the pass is still at `position`.
    void forwardProgress(const std::shared_ptr<BaseResource>& resource, Pass& pass, const bool& running,
                         const char* type, size_t position);
    void onRestoreComplete(size_t position);
    void endRestorePass();
    void runPending();
    void setHostVisible(bool visible);
    std::string describe(const BaseResource& resource) const;

    std::map<std::string, std::string> sceneClass_;
    std::map<std::string, TableConfig> sceneItems_;
    std::map<std::string, TableConfig> kindLists_;

    std::vector<std::string> sceneOrder_;
    std::map<std::string, ResourceList> sceneLists_;
    std::map<std::string, bool> sceneLoaded_;
    std::map<const BaseResource*, std::string> paths_;
    std::vector<std::shared_ptr<ImageResource>> dynamic_;
    std::vector<std::shared_ptr<DynamicLoad>> dynamicLoads_;

    std::string currentScene_;
    Pass load_;
    Pass restore_;
    bool loading_ = false;
    bool restoring_ = false;
    bool restorePending_ = false;
    std::optional<PendingLoad> pendingLoad_;
    std::string lastError_;
    std::unique_ptr<EventManager> _em;
    platform::LivenessToken alive_;
};

} // namespace pellix
