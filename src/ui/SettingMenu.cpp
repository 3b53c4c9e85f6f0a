/*
 * Runs the settings dialog and its two sliding switches, which turn sound and music on or off. A
 * switch follows the finger in swipping(), picks an end in endSwipe(), and changes the volume in
 * apply() once the knob has arrived. The dialog sets its switches from the shared stateData() when
 * it gets its data and writes them back in removePanel(). A press on the social button only sets
 * backToLogin_ after saving; removePanel() later does the login or logout and chooses the next
 * menu.
 */
#include "ui/SettingMenu.h"

#include <algorithm>

#include "engine/model/ModelManager.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/world/GameGlobal.h"
#include "kit/GameSoundManager.h"
#include "kit/Navigator.h"
#include "kit/TimerManager.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/ISyncManager.h"
#include "manager/MenuSession.h"
#include "manager/NativeApplicationMannager.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "manager/login/SNStateManager.h"
#include "pellix/display/ImageLoader.h"
#include "pellix/display/VffClip.h"
#include "platform/ResetList.h"
#include "platform/display/Touch.h"
#include "ui/LevelScreen.h"

namespace pondaro {

namespace {
// Both settings start as on. The filled flag tells whether the values came from the configuration
// or a closed dialog, or are still these defaults.
struct StateData {
    std::array<int, 2> values{1, 1};
    bool filled = false;
};
StateData& stateStore() {
    static StateData s;
    return s;
}
} // namespace

// Filled from the settings file the first time it is asked for (the configuration has read it
// by then), and from the switches at every closing.
std::array<int, 2>& SettingMenu::stateData() {
    auto& s = stateStore();
    // Until the configuration exists and holds exactly two values, callers get the defaults and
    // filled stays false, so the next call tries again. Any value other than 0 counts as on: {5,
    // 0} becomes {1, 0}.
    if (!s.filled && GlobalValue::configManager) {
        const auto& read = GlobalValue::configManager->soundStateData();
        if (read.size() == 2) {
            s.values = {read[0] == 0 ? 0 : 1, read[1] == 0 ? 0 : 1};
            s.filled = true;
        }
    }
    return s.values;
}

SettingButton::SettingButton(std::shared_ptr<pellix::VffClip> switchClip, std::shared_ptr<pellix::VffClip> labelClip,
                             std::string settingType)
    : SwipeableButton(std::move(switchClip)), label_(std::move(labelClip)), type_(std::move(settingType)) {}

SettingButton::~SettingButton() = default;

void SettingButton::init() {
    SwipeableButton::init();
    buttonState_ = STATE_ON;
    knob_ = KNOB_START;
    // A move by 0 leaves the knob at its start but places the label, caption and green bar to
    // match.
    moveKnob(0);
}

// The label moves in step with the knob, and the green bar shrinks once the label passes 410. At
// knob 100 the label is at 432, the caption is still visible and the bar is 148 - 22 = 126 wide.
// At knob 130 the label is at 462, the caption is hidden and the bar is 96 wide.
void SettingButton::moveKnob(int d) {
    knob_ = std::clamp(knob_ + d, int(KNOB_START), int(KNOB_END));
    if (_bg)
        if (auto knob = _bg->getProperty("button_on_off")) knob->setX(float(knob_));
    if (!label_) return;
    const int labelX = LABEL_START + knob_ - KNOB_START;
    label_->setX(float(labelX));
    if (auto caption = label_->getProperty("txt_on")) caption->setVisible(labelX <= CAPTION_EDGE);
    if (auto green = label_->getProperty("bg_button_green"))
        green->setWidth(float(labelX > GREEN_EDGE ? GREEN_WIDTH - (labelX - GREEN_EDGE) : GREEN_WIDTH));
}

void SettingButton::swipping(platform::Point& offset) {
    // Only the latest move is kept, because endSwipe() judges a flick by the last movement and not
    // by the whole distance.
    lastMove_ = int(offset.x);
    moveKnob(int(offset.x));
}

void SettingButton::endSwipe(const platform::Touch& touch) {
    SwipeableButton::endSwipe(touch);
    int end;
    // A last move of more than 15 px decides the end whatever the knob's position: at knob 50, a
    // last move of 20 still goes to 130. Smaller moves go to the nearer end, and the exact centre,
    // 82, counts as off.
    if (lastMove_ > FLICK)
        end = KNOB_END;
    else if (lastMove_ < -FLICK)
        end = KNOB_START;
    else
        end = knob_ >= KNOB_CENTER ? KNOB_END : KNOB_START;
    // At the end already there is nothing to slide, so the state is applied at once. Otherwise
    // slideStep() applies it on arrival.
    if (knob_ == end)
        apply(end == KNOB_END ? STATE_OFF : STATE_ON);
    else
        slideTo(end);
}

void SettingButton::slideTo(int end) {
    slideTarget_ = end;
    // A running slide keeps its one callback and simply heads for the new target. Without a timer
    // the knob and the state stay as they are.
    if (slideId_ != -1 || !GlobalValue::timer) return;
    auto watch = alive_.watch();
    slideId_ = GlobalValue::timer->addCallBack(
        [this, watch] {
            // The timer may outlive this button, so the callback checks the token before it
            // touches the object.
            if (watch) slideStep();
        },
        1, false, false);
}

// moveKnob() clamps the last step, so the knob lands exactly on the end: the full 96 px take 19
// steps of 5 and a final one of 1. The callback is removed before the state is applied.
void SettingButton::slideStep() {
    moveKnob(slideTarget_ > knob_ ? SLIDE_STEP : -SLIDE_STEP);
    if ((slideTarget_ == KNOB_END && knob_ >= KNOB_END) || (slideTarget_ == KNOB_START && knob_ <= KNOB_START)) {
        stopSlide();
        apply(slideTarget_ == KNOB_END ? STATE_OFF : STATE_ON);
    }
}

void SettingButton::stopSlide() {
    if (slideId_ != -1 && GlobalValue::timer) GlobalValue::timer->removeCallBack(slideId_);
    slideId_ = -1;
}

void SettingButton::apply(int state) {
    // Repeating the current state does nothing, so the volume is set only on a real change.
    if (state == buttonState_) return;
    buttonState_ = state;
    const double volume = state == STATE_ON ? 100 : 0;
    if (type_ == SOUND) {
        GameSoundManager::setAllSoundVolume(volume);
        GameSoundManager::isON = state == STATE_ON;
    } else if (type_ == MUSIC) {
        GameSoundManager::setAllMusicVolume(volume);
        GameSoundManager::isMusic = state == STATE_ON;
    }
}

// The full travel reaches the off end from any position because moveKnob() clamps it. There is no
// slide, so the dialog opens with the switch already in place.
void SettingButton::changeButtonToOFF() {
    moveKnob(TRAVEL);
    apply(STATE_OFF);
}

void SettingButton::dispose() {
    if (disposed_) return;
    // The callback is removed first, then the token ends, so a callback that still fires finds the
    // token dead.
    stopSlide();
    alive_.end();
    label_.reset();
    SwipeableButton::dispose();
}

SettingMenu::~SettingMenu() = default;

void SettingMenu::init() {
    _comps = {"button_close",          "button_ConnectToSocial_ani", "btnMask",
              "imageLoader",           "Settings_sound_button",      "Settings_sound_txt",
              "Settings_music_button", "Settings_music_txt"};
    DialogUI::init();
    auto make = [this](const char* button, const char* label, const std::string& type) {
        auto clip = componentAs<pellix::VffClip>(button);
        // A missing clip gives a null switch, which is why the later uses of sound_ and music_
        // check for null.
        if (!clip) return std::shared_ptr<SettingButton>();
        auto b = create<SettingButton>(clip, componentAs<pellix::VffClip>(label), type);
        addChild(b);
        return b;
    };
    sound_ = make("Settings_sound_button", "Settings_sound_txt", SettingButton::SOUND);
    music_ = make("Settings_music_button", "Settings_music_txt", SettingButton::MUSIC);
    photo_ = pellix::ImageLoader::create();
    photo_->setVisible(false);
    addChild(photo_);
}

void SettingMenu::setData(const std::any& data) {
    DialogUI::setData(data);
    // Data that is not a string, or an empty one, keeps the back menu set earlier.
    if (auto* text = std::any_cast<std::string>(&data); text && !text->empty()) backMenuId_ = *text;
    auto* main = Navigator::current();
    // During a level the mask covers the social button and its touches are off; onTouchEnded()
    // checks the scene again before it acts.
    const bool inLevel = main && main->currentSceneName() == Navigator::GAME_SCENE;
    if (auto mask = component("btnMask")) mask->setVisible(inLevel);
    if (auto social = component("button_ConnectToSocial_ani")) social->setTouchable(!inLevel);
    auto placeholder = component("imageLoader");
    auto labelOf = [this] {
        auto button = componentAs<pellix::VffClip>("button_ConnectToSocial_ani");
        auto holder = button ? button->getPropertyAs<pellix::VffClip>("logout_connect") : nullptr;
        return holder ? holder->getProperty("txt2") : nullptr;
    };
    auto& sn = GlobalValue::snManager;
    if (sn && sn->curMode == SNManager::MODE_SN) {
        auto& ppm = GlobalValue::playerProManager;
        // The placeholder gives the photo its position and size, then is hidden so that the two
        // don't overlap.
        if (placeholder && photo_) {
            photo_->setX(placeholder->x());
            photo_->setY(placeholder->y());
            photo_->load(ppm ? ppm->myPhoto() : "", int(placeholder->width()), int(placeholder->height()));
        }
        if (placeholder) placeholder->setVisible(false);
        if (photo_) photo_->setVisible(true);
        setPartText(labelOf().get(), GlobalValue::locString("$logoutSN"));
    } else {
        if (placeholder) placeholder->setVisible(true);
        if (photo_) photo_->setVisible(false);
        setPartText(labelOf().get(), GlobalValue::locString("$loginSN"));
    }
    const auto& state = stateData();
    // Only off has to be applied, since init() leaves both switches on.
    if (state[0] == 0 && sound_) sound_->changeButtonToOFF();
    if (state[1] == 0 && music_) music_->changeButtonToOFF();
}

void SettingMenu::onTouchEnded(platform::Event& event) {
    auto* target = event.currentTarget();
    if (auto close = component("button_close"); close && target == close.get()) {
        hidePanel();
    } else if (auto social = component("button_ConnectToSocial_ani"); social && target == social.get()) {
        auto* main = Navigator::current();
        if (main && main->currentSceneName() == Navigator::GAME_SCENE) return;
        // The save runs before the dialog starts to hide. The flag carries the choice to
        // removePanel(), where the login or logout takes place.
        ModelManager::instance().saveAndReset();
        backToLogin_ = true;
        hidePanel();
    }
}

void SettingMenu::removePanel() {
    // Off the display before the next menu: a dialog resting off-screen on the stage would still
    // stand in the back-key stack.
    DialogUI::removePanel();
    auto& state = stateData();
    // This reads the applied state and not the knob, so a slide still under way here has not
    // changed it. A missing switch leaves its stored value alone.
    if (sound_) state[0] = sound_->buttonState();
    if (music_) state[1] = music_->buttonState();
    // From here on the stored values count as filled, so stateData() won't replace them with the
    // configuration's.
    stateStore().filled = true;
    auto* main = Navigator::current();
    auto& sn = GlobalValue::snManager;
    const bool social = sn && sn->curMode == SNManager::MODE_SN;
    if (backToLogin_ && social) {
        // Logging out saves the user's data before disconnecting, and the title menu comes last.
        if (GlobalValue::syncManager) GlobalValue::syncManager->save(ModelManager::loggedInUserBlob());
        ModelManager::instance().saveBlobsNow();
        SNStateManager::instance().setCurrentOperation("SN_OPERATION_SETTING_MENU_LOGOUT_BUTTON_TOUCHED");
        sn->disconnectFromSN();
        if (main) main->changeMenu(Navigator::TITLE_MENU);
    } else if (backToLogin_) {
        SNStateManager::instance().setCurrentOperation("SN_OPERATION_SETTING_MENU_LOGIN_BUTTON_TOUCHED");
        if (sn) sn->connectToSN(SNManager::MODE_SN, nullptr, nullptr, true);
        if (main) main->changeMenu(backMenuId_, Navigator::GAME_MENU_SCENE);
    } else if (backMenuId_ == "pauseMenu/pauseMenu" || backMenuId_.empty()) {
        if (NativeApplicationMannager::deactiveShow()) {
            NativeApplicationMannager::setDeactiveShow(false);
            const std::string name = NativeApplicationMannager::activeBackMenuName();
            // Going back to the pause dialog, to this dialog or to no menu would not resume play,
            // so these names all become the empty menu. Any other noted menu is opened, with the
            // level told beforehand.
            if (name == "pauseMenu/pauseMenu" || name == MENU_ID || name.empty()) {
                if (main) main->changeMenu("");
            } else {
                if (LevelScreen::current()) LevelScreen::current()->setDeacitveBackChangeMenu(true);
                if (main) main->changeMenu(name);
            }
            NativeApplicationMannager::setActiveBackMenuName("");
        } else if (MenuSession::get().replayGame) {
            if (main) main->changeMenu("introMenu/Intro");
        } else if (main) {
            main->changeMenu("");
        }
    } else if (main) {
        main->changeMenu(backMenuId_);
    }
    // The pause is lifted after whichever branch ran, as long as a level exists.
    if (LevelScreen::current()) LevelSceneHooks::get().setGamePause(false);
    backToLogin_ = false;
}

void SettingMenu::dispose() {
    if (disposed_) return;
    if (photo_) photo_->dispose();
    photo_.reset();
    if (sound_) sound_->dispose();
    if (music_) music_->dispose();
    DialogUI::dispose();
}

// Clearing filled along with the values makes the next stateData() call read the configuration
// again.
void SettingMenu::resetForTests() { stateStore() = StateData{}; }

namespace {
// The bool exists only so that its initializer registers the reset at program start; nothing reads
// it.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "SettingMenu", [] { SettingMenu::resetForTests(); });
} // namespace

} // namespace pondaro
