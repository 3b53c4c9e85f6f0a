/*
 * Keeps the event listeners of one owner together with the dispatcher they were added to, so that
 * they can be released singly or all at once. Listening needs a successful attach first.
 */
#include "game/gamemode/SceneListeners.h"

#include <algorithm>

#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"

namespace pondaro {

bool SceneListeners::attach() {
    target_ = GameGlobal::levelBus();
    return target_ != nullptr;
}

bool SceneListeners::targetIsTheLevels() const { return target_ && target_ == GameGlobal::levelBus(); }

platform::ListenerToken SceneListeners::listen(const std::string& type, platform::EventDispatcher::Listener listener) {
    if (!target_) return {};
    platform::ListenerToken token = target_->addEventListener(type, std::move(listener));
    tokens_.push_back(token);
    return token;
}

void SceneListeners::remove(platform::ListenerToken& token) {
    if (token && targetIsTheLevels()) target_->removeEventListener(token);
    // Runs before the token is emptied, since the entry is found by the token's value.
    tokens_.erase(std::remove(tokens_.begin(), tokens_.end(), token), tokens_.end());
    token = {};
}

void SceneListeners::removeAll() {
    if (targetIsTheLevels())
        for (const auto& t : tokens_) target_->removeEventListener(t);
    tokens_.clear();
    target_ = nullptr;
}

} // namespace pondaro
