#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace pondaro {

// The listeners one game mode keeps on the level's scene. They go on the scene of the moment;
// letting them go touches that scene only while it is still the level's, because a scene that
// has been replaced may be gone already.
class SceneListeners {
public:
    SceneListeners() = default;
    ~SceneListeners() { removeAll(); }
    SceneListeners(const SceneListeners&) = delete;
    SceneListeners& operator=(const SceneListeners&) = delete;

    // The level's scene becomes the target; false when there is none.
    bool attach();
    platform::EventDispatcher* target() const { return target_; }

    // On the target, kept until it is let go; an empty token without a target.
    platform::ListenerToken listen(const std::string& type, platform::EventDispatcher::Listener listener);
    template <class Mode>
    platform::ListenerToken listen(const std::string& type, Mode* mode, void (Mode::*handler)(platform::Event&)) {
        return listen(type, [mode, handler](platform::Event& e) { (mode->*handler)(e); });
    }
    // That one listener let go; the token is emptied.
    void remove(platform::ListenerToken& token);
    // Every listener let go, and the target forgotten.
    void removeAll();

private:
    bool targetIsTheLevels() const;

    platform::EventDispatcher* target_ = nullptr;
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
