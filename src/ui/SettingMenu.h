#pragma once
#include <array>
#include <memory>
#include <string>

#include "ui/base/DialogUI.h"
#include "ui/base/SwipeableButton.h"

namespace pellix {
class ImageLoader;
}

namespace pondaro {

// An on/off switch of the settings dialog: a knob dragged between 34 (on) and 130 (off) with
// a label that slides along; a release decides the end by the last move or the nearer end, and
// the knob slides there by 5 px a frame. A tap changes nothing.
class SettingButton : public SwipeableButton {
public:
    static constexpr int STATE_ON = 1;
    static constexpr int STATE_OFF = 0;
    static constexpr int KNOB_START = 34;
    static constexpr int KNOB_CENTER = 82;
    static constexpr int KNOB_END = 130;
    static constexpr int TRAVEL = 96;
    static constexpr int LABEL_START = 366;
    static constexpr int LABEL_END = 462;
    static constexpr int CAPTION_EDGE = 444;
    static constexpr int GREEN_EDGE = 410;
    static constexpr int GREEN_WIDTH = 148;
    static constexpr int SLIDE_STEP = 5;
    static constexpr int FLICK = 15;
    static inline const std::string SOUND = "Settings_sound";
    static inline const std::string MUSIC = "Settings_music";

    SettingButton(std::shared_ptr<pellix::VffClip> switchClip, std::shared_ptr<pellix::VffClip> labelClip,
                  std::string settingType);
    ~SettingButton() override;
    void init() override;

    int buttonState() const { return buttonState_; }
    int knob() const { return knob_; }
    bool sliding() const { return slideId_ != -1; }
    void changeButtonToOFF();
    // Moves the knob by d (held between the ends) with the label, caption and bar.
    void moveKnob(int d);
    // One frame of the slide (the frame callback calls it).
    void slideStep();
    const std::shared_ptr<pellix::VffClip>& label() const { return label_; }
    void dispose() override;

protected:
    void swipping(platform::Point& offset) override;
    void endSwipe(const platform::Touch& touch) override;

private:
    void apply(int state);
    void slideTo(int end);
    void stopSlide();

    std::shared_ptr<pellix::VffClip> label_;
    std::string type_;
    int buttonState_ = STATE_ON;
    int knob_ = KNOB_START;
    int lastMove_ = 0;
    int slideTarget_ = KNOB_START;
    int slideId_ = -1;
    platform::LivenessToken alive_;
};

// The settings dialog "settingMenu/setting": the sound and music switches and the social
// login or logout button. Closing writes the switches into stateData and returns to the menu it
// came from (into play when it came from the pause dialog).
class SettingMenu : public DialogUI {
public:
    static inline const std::string MENU_ID = "settingMenu/setting";
    // Sound, then music: 1 on, 0 off.
    static std::array<int, 2>& stateData();

    using DialogUI::DialogUI;
    ~SettingMenu() override;
    void init() override;
    void setData(const std::any& data) override;
    void dispose() override;

    const std::string& backMenuId() const { return backMenuId_; }
    const std::shared_ptr<SettingButton>& soundButton() const { return sound_; }
    const std::shared_ptr<SettingButton>& musicButton() const { return music_; }
    const std::shared_ptr<pellix::ImageLoader>& photo() const { return photo_; }
    static void resetForTests();

protected:
    void onTouchEnded(platform::Event& event) override;
    void removePanel() override;

private:
    std::string backMenuId_;
    bool backToLogin_ = false;
    std::shared_ptr<SettingButton> sound_;
    std::shared_ptr<SettingButton> music_;
    std::shared_ptr<pellix::ImageLoader> photo_;
};

} // namespace pondaro
