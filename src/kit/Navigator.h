#pragma once
#include <any>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {
class DisplayObject;
class EventDispatcher;
} // namespace platform
namespace pellix {
class BaseScene;
}

namespace pondaro {

// Where the meta game, persistence, the menus and the screens ask for a screen: they name the
// menu (and the scene) and the root of the screens (GameMain) switches to it, so that none of
// them includes the root or a screen it does not own. Without a root (a manager or a menu run
// alone, the tools) there is no navigator and nothing moves.
class Navigator {
public:
    static constexpr const char* PRELOAD_SCENE = "preload";
    static constexpr const char* COMMON_SCENE = "gameLoadingAndMask";
    static constexpr const char* GAME_MENU_SCENE = "gameMenu";
    static constexpr const char* GAME_SCENE = "gamePlay";
    static constexpr const char* LOADING_MENU = "loading/gameLoading";
    static constexpr const char* TITLE_MENU = "logionMenu/loginMenu";

    // The running root of the screens, null before it is made and after it goes.
    static Navigator* current() { return s_current; }
    // The same for a caller that cannot go on without one: throws std::logic_error before the
    // root is made.
    static Navigator& get() {
        if (!s_current) throw std::logic_error("The root of the screens must first be made by the display kit");
        return *s_current;
    }

    virtual void changeMenu(const std::string& menuId, const std::string& sceneName = "",
                            const std::any& data = {}) = 0;
    virtual const std::string& currentMenuID() const = 0;
    virtual const std::string& currentSceneName() const = 0;
    // Whether a scene is up to open a menu on.
    virtual bool hasScene() const = 0;
    // Whether the running level shows its menu of that name.
    virtual bool levelMenuShown(const std::string& uiName) const = 0;
    // Puts a view over every screen (the modal message box).
    virtual void showOnTop(const std::shared_ptr<platform::DisplayObject>& view) = 0;
    // Where every finished scene switch is told ("SCENE_SWITCH").
    virtual platform::EventDispatcher& switchEvents() = 0;
    // The scene the screens' host runs now (a menu puts its mask over it), null before the first.
    virtual std::shared_ptr<pellix::BaseScene> runningScene() const { return nullptr; }
    // Still in the preloader, before the title menu's first show.
    virtual bool isPreloading() const { return false; }
    // To the scene at once: no loading menu, nothing saved (the intro restarts a level with it).
    virtual void switchScene(const std::string& /*sceneName*/) {}

protected:
    Navigator() = default;
    Navigator(const Navigator&) = default;
    Navigator& operator=(const Navigator&) = default;
    virtual ~Navigator() = default;
    static void setCurrent(Navigator* navigator) { s_current = navigator; }

private:
    static inline Navigator* s_current = nullptr;
};

} // namespace pondaro
