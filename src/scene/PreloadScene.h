#pragma once
#include <functional>
#include <memory>

#include "pellix/event/EventManager.h"
#include "platform/display/Sprite.h"

namespace platform {
class DisplayObject;
}

namespace pondaro {

// The preloader on the framework's native overlay: the splash stays for BRAND_SHOW_TIME after
// this is made, then the clip (brand logo and a progress bar) shows the common scene's loading.
// What follows the brand time (the splash goes, the common scene loads) is its maker's: the
// root of the screens passes it in.
class PreloadScene : public platform::Sprite {
public:
    static constexpr int BRAND_SHOW_TIME = 1500;

    explicit PreloadScene(std::function<void()> brandShown = {});
    ~PreloadScene() override;
    // Makes the clip and starts the brand time on GlobalValue::timer; brandShown runs once the
    // time is over and the loading bar shows.
    static std::shared_ptr<PreloadScene> create(std::function<void()> brandShown = {});

    void showLoading();
    void hideLoading();
    void initProgress();
    // Above 100 draws a full bar.
    void updateProgressBar(int percent);
    void dispose() override;

    const std::shared_ptr<platform::Sprite>& clip() const { return _preloading; }
    float barScale() const;
    int preloaderTimer() const { return preloaderTimer_; }

private:
    void build();
    void onRemoveLogo();

    std::shared_ptr<platform::Sprite> _preloading;
    std::shared_ptr<platform::DisplayObject> _logo;
    std::shared_ptr<platform::DisplayObject> _loading_bar_mc;
    std::function<void()> brandShown_;
    int preloaderTimer_ = -1;
    std::unique_ptr<pellix::EventManager> _em;
    bool disposed_ = false;
};

} // namespace pondaro
