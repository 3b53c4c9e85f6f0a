#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"

namespace platform {
class DisplayObject;
class TextField;
} // namespace platform

namespace pondaro {

// The game's one modal message box: a title, a text and none, one or two buttons over its own
// half-black mask. It is shown and hidden at once, without a slide. A button closes it first,
// then runs its callback (so the callback may open the next dialog). While it is up the dialogs'
// back-key stack is suspended; a two-button box takes the key itself as its cancel button.
// Reached through ArtDialogManager; there is one instance for the whole run.
class ArtDialog : public DialogUI {
    struct Key {};

public:
    static constexpr int BUTTON_NONE = 0;
    static constexpr int BUTTON_ONE = 1;
    static constexpr int BUTTON_TWO = 2;
    static constexpr const char* UI_NAME = "dialog/ArtDialog";
    static constexpr const char* RESOURCE_ID = "sharedMenus_vff";

    ArtDialog(Key, std::shared_ptr<pellix::VffResource> pack);
    ~ArtDialog() override;

    // The single dialog, made on first use from the shared menus (its own plain art when they
    // are not loaded yet; it takes the menus' art at a later update once they are).
    static std::shared_ptr<ArtDialog> getInstance();
    // Drops the instance (the end of a run, tests).
    static void releaseInstance();
    // Makes it the box ArtDialogManager shows (done when the dialog's code is linked; the game's
    // start-up says so again).
    static void installHost();

    // Prepares it for showing: mask in front, texts and buttons laid out by the count.
    void update(int buttons = BUTTON_NONE, const std::string& title = "", const std::string& content = "",
                const std::string& okText = "ok", const std::string& cancelText = "cancel",
                std::function<void()> ok = nullptr, std::function<void()> cancel = nullptr);
    // The older name of update.
    void setup(int kind, const std::string& title, const std::string& text, const std::string& firstLabel,
               const std::string& secondLabel, std::function<void()> first, std::function<void()> second);
    // Hides it without running a callback; nothing when it is not showing.
    void close();
    bool showing() const { return showing_; }
    // Button 0 confirms, 1 cancels; nothing when the count has no such button.
    void press(int button);
    // The back key: the cancel button of a two-button box; nothing otherwise.
    void backKey();

    int kind() const { return kind_; }
    bool hasCancel() const { return hasCancel_; }
    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    const std::string& firstLabel() const { return firstLabel_; }
    const std::string& secondLabel() const { return secondLabel_; }
    const std::shared_ptr<platform::DisplayObject>& mask() const { return mask_; }

    void init() override;
    // Shown in place: no slide.
    void toTop() override { BaseUI::toTop(); }
    void dispose() override;

protected:
    void addHander() override;
    void removeHander() override;
    void dialogUIOnBackKeyHander() override { backKey(); }
    void addBackgound(const std::string&) override {}
    // Not on the dialogs' stack: it suspends it instead.
    void onRaised() override {}
    void onTouchEnded(platform::Event& event) override;

private:
    void adoptMenus();
    void makeMask();
    void buildPlainArt();
    void layoutButtons();
    platform::DisplayObject* okButton() const;
    platform::DisplayObject* cancelButton() const;

    int kind_ = BUTTON_NONE;
    bool showing_ = false;
    bool hasCancel_ = true;
    std::string title_, text_, firstLabel_, secondLabel_;
    std::function<void()> ok_, cancel_;
    std::shared_ptr<platform::DisplayObject> mask_;
    platform::ListenerToken artBackKeyToken_;
    // Where the art puts the two buttons; one button sits midway between them.
    float okX_ = 0, cancelX_ = 0;
    bool buttonPlaces_ = false;
    // Without the menus: a drawn panel with the same parts.
    std::shared_ptr<platform::Sprite> plainArt_;
    std::shared_ptr<platform::TextField> plainTitle_, plainText_, plainOk_, plainCancel_;
    std::shared_ptr<platform::Sprite> plainOkButton_, plainCancelButton_;

    static inline std::shared_ptr<ArtDialog> s_instance;
};

} // namespace pondaro
