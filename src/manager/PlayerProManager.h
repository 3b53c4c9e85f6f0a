#pragma once
#include <memory>

#include "pellix/event/EventManager.h"
#include "platform/EventDispatcher.h"

namespace pondaro {

// The player profile; created by GlobalValue::init third among the managers. Its constructor
// listens for the scene flow's "SCENE_SWITCH" on GameMain and registers the profile's cheat
// codes; the profile itself is filled in with the player services.
class PlayerProManager : public platform::EventDispatcher {
public:
    PlayerProManager();
    ~PlayerProManager() override;
    PlayerProManager(const PlayerProManager&) = delete;
    PlayerProManager& operator=(const PlayerProManager&) = delete;

    bool inGamePlay() const { return inGamePlay_; }
    void setBFFFull(bool full) { bffFull_ = full; }
    bool bffFull() const { return bffFull_; }
    void syncPlayerInfo();
    void dispose();

private:
    std::unique_ptr<pellix::EventManager> _em;
    bool inGamePlay_ = false;
    bool bffFull_ = false;
};

} // namespace pondaro
