#pragma once
#include <memory>
#include <string>

namespace platform {
class Image;
}
namespace pellix {
class VffClip;
}

namespace pondaro {

class GameLoading;

// What the menus and screens ask of the scene kept under every other one (CommonScene implements
// it): the menus' background clips, the monkey logo, the level's backdrop, the loading bar over a
// switch and the selected level's one-star score. That scene is the current one once it is set
// up, or once the root of the screens holds it, and stops being it when it goes or the root lets
// it go; before that the menus draw without it, as they always did.
class CommonScreen {
public:
    virtual ~CommonScreen() = default;

    // A new instance of the menu's background clip; nullptr when it has none.
    virtual std::shared_ptr<pellix::VffClip> getMenuBackground(const std::string& /*menuId*/) const { return nullptr; }
    // A new clone of the logo clip scaled for the device.
    virtual std::shared_ptr<pellix::VffClip> monkeyLogo() const { return nullptr; }
    virtual int getCurrentLevelOneStarScore() const { return 0; }
    virtual void showLoading() {}
    virtual void hideLoading() {}
    // The level's backdrop, once the common scene has read it.
    virtual const std::shared_ptr<platform::Image>& ingameBg() const {
        static const std::shared_ptr<platform::Image> none;
        return none;
    }
    // The loading menu, once made.
    virtual const std::shared_ptr<GameLoading>& gameLoading() const {
        static const std::shared_ptr<GameLoading> none;
        return none;
    }

    static CommonScreen* current() { return s_current; }
    static void setCurrent(CommonScreen* screen) { s_current = screen; }
    // Clears the current screen only if it is still this one.
    static void clearCurrent(const CommonScreen* screen) {
        if (s_current == screen) s_current = nullptr;
    }

protected:
    CommonScreen() = default;
    CommonScreen(const CommonScreen&) = default;
    CommonScreen& operator=(const CommonScreen&) = default;

private:
    static inline CommonScreen* s_current = nullptr;
};

} // namespace pondaro
