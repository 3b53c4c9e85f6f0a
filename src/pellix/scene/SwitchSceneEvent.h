#pragma once
#include <optional>
#include <string>

#include "platform/EventDispatcher.h"

namespace pellix {

// Sent by the scene host once a new scene has been made and added: the scene name before the
// switch (none at the first switch) and the one entered.
class SwitchSceneEvent : public platform::Event {
public:
    static constexpr const char* SCENE_SWITCH = "SCENE_SWITCH";

    SwitchSceneEvent(std::optional<std::string> fromScene, std::string toScene, bool bubbles = false,
                     bool cancelable = false)
        : platform::Event(SCENE_SWITCH, bubbles), fromScene(std::move(fromScene)), toScene(std::move(toScene)),
          cancelable(cancelable) {}

    std::optional<std::string> fromScene;
    std::string toScene;
    bool cancelable;

    static SwitchSceneEvent* from(platform::Event& e) { return dynamic_cast<SwitchSceneEvent*>(&e); }
};

} // namespace pellix
