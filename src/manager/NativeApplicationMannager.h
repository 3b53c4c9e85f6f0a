#pragma once
#include <vector>

#include "platform/EventDispatcher.h"

namespace pondaro {

// Activation, deactivation and the back key. On deactivation it stops rendering (and pauses a
// running level through the scene flow); on the Android build (the desktop counts as one) it
// resumes rendering and sound on activation, keeps the device awake and routes the back key:
// a dialog of the dialog base gets "backKey", the message box "artDialog_backKey", the level
// its pause menu, the title menu lets the system leave the app, and the region map and level
// navigation step back. The events are sent from this manager.
class NativeApplicationMannager : public platform::EventDispatcher {
public:
    NativeApplicationMannager();
    ~NativeApplicationMannager() override;
    NativeApplicationMannager(const NativeApplicationMannager&) = delete;
    NativeApplicationMannager& operator=(const NativeApplicationMannager&) = delete;

    // A dialog of the dialog base is on show and takes the back key (the dialog base keeps it in
    // step with its stack of dialogs).
    bool isDealDialog = false;
    // A two-button message box is up and takes the back key (the box sets it).
    bool isArtDialog = false;
    // The level's pause menu was opened by a deactivation (the level scene sets it).
    bool pausedOnDeactivate = false;

    void onDeactivate();
    void onActivate();
    // Answers true when the game handled the key (the system's back action is suppressed).
    bool onBackKey();
    void dispose();
    // The player's data into the blob; skipped (and logged) before any sync manager exists.
    static void saveData();

private:
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
