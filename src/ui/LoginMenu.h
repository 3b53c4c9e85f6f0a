#pragma once
#include <memory>
#include <string>

#include "ui/base/BaseUI.h"

namespace pellix {
class ImageLoader;
class VffClip;
} // namespace pellix

namespace pondaro {

// The title screen "logionMenu/loginMenu": play with the social network or anonymously, the
// settings and the about dialog. It starts the login workflows and enters the region map when
// one succeeds; a failure leaves the player here with every control back.
class LoginMenu : public BaseUI {
public:
    static constexpr size_t MAX_NAME_LENGTH = 7;
    static constexpr const char* REGION_MENU = "regionNavigation/regionMenu";

    LoginMenu(std::shared_ptr<pellix::VffResource> pack, std::string uiName);
    ~LoginMenu() override;

    void init() override;
    void setData(const std::any& data) override;
    void dispose() override;

    bool enabled() const { return enabled_; }
    // A first name as the welcome shows it: longer than 7 characters, its first 5 and "...".
    static std::string shortName(const std::string& firstName);
    const std::shared_ptr<pellix::ImageLoader>& photoLoader() const { return photo_; }

protected:
    void onTouchEnded(platform::Event& event) override;

private:
    void onSocialTouch(platform::Event& event);
    void playSocial();
    void playAnonymous();
    // Either button: the login in that social-network mode, once at a time.
    void play(const std::string& snMode, const std::string& operation);
    void loginEnded(bool success);
    std::shared_ptr<pellix::VffClip> panel() const;
    std::shared_ptr<platform::DisplayObject> socialButton() const;
    void setPanelText(const std::string& name, const std::string& text);

    bool enabled_ = true;
    std::shared_ptr<pellix::ImageLoader> photo_;
    std::shared_ptr<platform::DisplayObject> background_;
};

} // namespace pondaro
