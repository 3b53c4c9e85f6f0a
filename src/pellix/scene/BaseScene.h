#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pellix/event/EventManager.h"
#include "pellix/resource/BaseResource.h"
#include "platform/display/Sprite.h"

namespace pellix {

// The base of every scene: a display container with its resource list, its listener book and
// the table of which menu-timeline resource holds each of its menus. Scenes are made with
// create<T>(), which constructs and then runs the subclass's init().
class BaseScene : public platform::Sprite {
public:
    using ResourceList = std::vector<std::shared_ptr<BaseResource>>;

    ~BaseScene() override;

    // The only way to make a scene, so that none is held before its init() ran. It reaches
    // protected constructors of T too: a scene class may hide its own as well.
    template <class T, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        struct Made final : T {
            explicit Made(Args&&... a) : T(std::forward<Args>(a)...) {}
        };
        std::shared_ptr<T> scene = std::make_shared<Made>(std::forward<Args>(args)...);
        scene->init();
        return scene;
    }

    virtual void init() {}
    virtual void configResourceDic() {}
    // menuId: a group and a menu name joined by a slash.
    virtual void changeMenu(const std::string& menuId, const std::any& data = {}) {}
    // Drops the listener book, then the container with its children. Once only.
    void dispose() override;

    EventManager* eventManager() const { return _em.get(); }
    const ResourceList& resources() const { return _resource; }

protected:
    explicit BaseScene(ResourceList resources = {});

    ResourceList _resource;
    std::unique_ptr<EventManager> _em;
    std::map<std::string, std::string> _resourceDic;
    std::string _resourceId;
};

} // namespace pellix
