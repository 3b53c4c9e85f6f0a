#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "manager/MenuSession.h"
#include "platform/display/Rectangle.h"
#include "ui/base/DialogUI.h"

namespace pellix {
class ImageLoader;
}
namespace platform {
class MainLoop;
}

namespace pondaro {

class PromoObject;

// The server's promotion "newBuyerPromotion/about_02": a title, a picture fetched from the
// server's address, a close button and one action the server chooses. The first showing waits
// for the picture, at most PICTURE_WAIT_MS, and slides in without it when there is none.
class PromotionMenu : public DialogUI {
public:
    // Cleared by a purchase's completion so the dialog reappears in place, without sliding in.
    static inline bool& showTween = MenuSession::get().promotionShowTween;
    static constexpr platform::Rectangle PRODUCTE_RE{58, 248, 518, 369};
    static constexpr int PICTURE_WAIT_MS = 5000;
    static void resetForTests() { showTween = true; }

    PromotionMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~PromotionMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void toTop() override;
    void dispose() override;

    bool pictureLoaded() const { return pictureLoaded_; }
    // The picture will not come (no address, refused, failed or too late).
    bool pictureGivenUp() const { return pictureGivenUp_; }
    const std::string& pictureUrl() const { return pictureUrl_; }
    const std::shared_ptr<pellix::ImageLoader>& loader() const { return loader_; }
    const std::string& backMenuId() const { return backMenuId_; }

protected:
    void onTouchEnded(platform::Event& event) override;
    void showPanel() override;
    void removePanel() override;

private:
    void onPictureLoaded();
    void giveUpPicture();
    void onFrame();
    void act();
    void stopWatching();

    std::shared_ptr<PromoObject> promo_;
    nlohmann::json data_;
    std::string pictureUrl_;
    std::shared_ptr<pellix::ImageLoader> loader_;
    bool pictureLoaded_ = false;
    bool pictureGivenUp_ = false;
    bool shownOnce_ = false;
    bool waitingForSlide_ = false;
    uint64_t frameListener_ = 0;
    std::weak_ptr<platform::MainLoop> loop_;
    int waitTimer_ = 0;
    std::string backMenuId_;
    platform::ListenerToken completeToken_;
};

} // namespace pondaro
