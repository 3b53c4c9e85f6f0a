#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pellix/event/EventManager.h"
#include "platform/display/Sprite.h"

namespace pellix {
class VffClip;
}

namespace pondaro {

// A sprite over an art clip (its first child) whose named children are bound by instance
// name, with a listener book that dispose() empties. Built in two phases: construct, then the
// most-derived init() (create() does both), then afterInit() for the steps that follow it.
class BaseDisplayObject : public platform::Sprite {
public:
    explicit BaseDisplayObject(std::shared_ptr<pellix::VffClip> clip = nullptr);
    ~BaseDisplayObject() override;

    template <class T, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        object->init();
        object->afterInit();
        return object;
    }

    // Adds the clip (again, on a second run) and binds the listed names.
    virtual void init();
    // The construction steps that come after init (a dialog's background and stage handlers).
    virtual void afterInit() {}
    void dispose() override;
    // Removes and disposes every child; frame animations go back to their pools.
    void removeAllChildren();

    const std::shared_ptr<pellix::VffClip>& clip() const { return _bg; }
    // The bound child of that listed name, or null when the clip lacks it.
    std::shared_ptr<platform::DisplayObject> component(const std::string& name) const;
    template <class T>
    std::shared_ptr<T> componentAs(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(component(name));
    }
    pellix::EventManager& listeners() { return *_em; }
    // The names the class lists for binding, and those of them its clip did not hold.
    const std::vector<std::string>& listedNames() const { return _comps; }
    std::vector<std::string> unboundNames() const;

protected:
    virtual void createComponents(bool changeContainer = false);
    virtual void nullComponents();
    // Binds one child: the member becomes the child, untouchable unless a subclass says otherwise.
    virtual void bindComponent(const std::string& name, const std::shared_ptr<platform::DisplayObject>& child);

    std::shared_ptr<pellix::VffClip> _bg;
    std::unique_ptr<pellix::EventManager> _em;
    std::vector<std::string> _comps;
    std::map<std::string, std::shared_ptr<platform::DisplayObject>> _components;
    bool disposed_ = false;
};

} // namespace pondaro
