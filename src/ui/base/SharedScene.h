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

// The menus' and screens' side of the common scene, which loads the shared resources once and
// stays below every later scene: its loading menu shown over a scene while something loads, the
// menus' background clips, the monkey logo, the level's backdrop and the chosen level's one-star
// score from the level table. The root of the screens installs the common scene here while it
// holds it; before that (and for a menu made alone) there is none and a menu goes without.
class SharedScene {
public:
    static SharedScene* current() { return s_current; }
    static void setCurrent(SharedScene* scene) { s_current = scene; }

    // The loading menu over the running scene (a menu waiting for a picture) and off it again.
    virtual void showLoading() = 0;
    virtual void hideLoading() = 0;
    virtual const std::shared_ptr<GameLoading>& gameLoading() const = 0;
    // A new instance of the menu's background clip; nullptr when it has none.
    virtual std::shared_ptr<pellix::VffClip> getMenuBackground(const std::string& menuId) const = 0;
    // A new clone of the logo clip scaled for the device.
    virtual std::shared_ptr<pellix::VffClip> monkeyLogo() const = 0;
    // 0 without a chosen level or its row in the table.
    virtual int getCurrentLevelOneStarScore() const = 0;
    virtual const std::shared_ptr<platform::Image>& ingameBg() const = 0;

protected:
    SharedScene() = default;
    SharedScene(const SharedScene&) = default;
    SharedScene& operator=(const SharedScene&) = default;
    virtual ~SharedScene() = default;

private:
    static inline SharedScene* s_current = nullptr;
};

} // namespace pondaro
