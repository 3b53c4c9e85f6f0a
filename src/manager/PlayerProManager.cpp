#include "manager/PlayerProManager.h"

#include "app/GameMain.h"
#include "pellix/debug/Debug.h"
#include "pellix/scene/SwitchSceneEvent.h"

namespace pondaro {

PlayerProManager::PlayerProManager() : _em(std::make_unique<pellix::EventManager>()) {
    if (auto* main = GameMain::instanceOrNull()) {
        _em->addEventListener(main, pellix::SwitchSceneEvent::SCENE_SWITCH, [this](platform::Event& e) {
            auto* s = dynamic_cast<pellix::SwitchSceneEvent*>(&e);
            inGamePlay_ = s && s->toScene == "gamePlay";
        });
    }
    pellix::Debug::registCheatCode("bff", [this] { setBFFFull(true); });
}

PlayerProManager::~PlayerProManager() { dispose(); }

void PlayerProManager::syncPlayerInfo() {}

void PlayerProManager::dispose() {
    if (_em) _em->dispose();
}

} // namespace pondaro
