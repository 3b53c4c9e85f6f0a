/*
 * Finds the running level by casting the global scene, giving null for any other scene.
 */
#include "ui/LevelScreen.h"

#include "game/world/GameGlobal.h"

namespace pondaro {

LevelScreen* LevelScreen::current() { return dynamic_cast<LevelScreen*>(GameGlobal::gameScene); }

const std::vector<LevelScreen::FriendBubble>& LevelScreen::bffFriends() const {
    // Static because a reference to it is returned.
    static const std::vector<FriendBubble> none;
    return none;
}

} // namespace pondaro
