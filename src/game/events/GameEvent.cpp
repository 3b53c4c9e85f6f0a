/*
 * Wraps a type and value in an event that lives on the stack, so listeners must not keep its
 * address.
 */
#include "game/events/GameEvent.h"

#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"

namespace pondaro {

void sendGameEvent(const std::string& type, nlohmann::json value) {
    if (!GameGlobal::gameScene) return;
    GameEvent e(type, std::move(value));
    GameGlobal::gameScene->bus().dispatchEvent(e);
}

} // namespace pondaro
