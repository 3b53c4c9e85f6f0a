#pragma once
#include <optional>
#include <string>

#include "platform/EventDispatcher.h"

namespace platform {

// The application's own events: leaving and regaining the front of the screen, keys, launch
// addresses and the exit. The window layer (or a headless script) calls the injectors.
class AppEvents : public EventDispatcher {
public:
    static inline const std::string ACTIVATE = "activate";
    static inline const std::string DEACTIVATE = "deactivate";
    static inline const std::string KEY_DOWN = "keyDown"; // KeyEvent; payload: the key code
    static inline const std::string INVOKE = "invoke";    // payload: the launch address (std::string)
    static inline const std::string EXITING = "exiting";

    // Key codes as the game knows them.
    static constexpr int KEY_BACK = 16777238; // the Android back key
    static constexpr int KEY_MENU = 16777234;
    static constexpr int KEY_SEARCH = 16777247;
    static constexpr int KEY_ESCAPE = 27;
    static constexpr int KEY_ENTER = 13;
    static constexpr int KEY_SPACE = 32;
    static constexpr int KEY_LEFT = 37;
    static constexpr int KEY_UP = 38;
    static constexpr int KEY_RIGHT = 39;
    static constexpr int KEY_DOWN_ARROW = 40;

    static AppEvents& instance();
    static void resetForTests();

    // Listeners registered here run inside the loop's error guard, one by one: a failing
    // deactivation handler must not keep the next one from saving.
    ListenerToken addEventListener(const std::string& type, Listener listener);
    ListenerToken addEventListener(const std::string& type, const void* key, Listener listener);

    bool isActive() const { return active_; }
    // Dispatch only on a change, so a focus loss followed by a minimise is one deactivation.
    void activate();
    void deactivate();
    // Escape and the Android back key: "keyDown" with KEY_BACK; unless a listener prevents it,
    // the system's action follows and the app is left (requestQuit).
    void backKey();
    // Any other key: "keyDown" with that code. Answers true when a listener prevented the default.
    bool keyDown(int keyCode);
    // The app was started or brought up by an address.
    void invoke(const std::string& url);
    const std::string& launchUrl() const { return launchUrl_; }

    // Leaving: a deactivation first (saves and settings are flushed by its listeners), then
    // "exiting", then the main loop quits. Runs once.
    void requestQuit();
    bool quitRequested() const { return quitting_; }

    // The device stays awake while this is on (the window layer turns off the screen saver).
    void setKeepAwake(bool on) { keepAwake_ = on; }
    bool keepAwake() const { return keepAwake_; }

    // "BACK", "ESCAPE", "ENTER", "SPACE", "LEFT", "UP", "RIGHT", "DOWN", "MENU", "SEARCH",
    // a letter A-Z or a digit 0-9 (case ignored) to its key code.
    static std::optional<int> keyCodeForName(const std::string& name);

private:
    void dispatchGuarded(Event& event);

    bool active_ = true;
    bool quitting_ = false;
    bool keepAwake_ = false;
    std::string launchUrl_;
};

} // namespace platform
