// The settings dialog: the switches' knob rules, stateData, muting, the routes back from the
// title, the state bar and the pause dialog, logout, and the switches reaching the settings
// file at deactivation.
#include "ui/meta/MetaScreensSupport.h"

#include "game/world/GameGlobal.h"
#include "kit/GameSoundManager.h"
#include "manager/ConfigManager.h"
#include "pellix/display/VffClip.h"
#include "scene/GameScene.h"
#include "scene/LevelEntry.h"
#include "ui/SettingMenu.h"

namespace {

using namespace metatest;

class SettingMenuTest : public MetaScreensTest {
protected:
    // An empty `under` opens the dialog over whatever is current, such as the title. ASSERT cannot
    // be used in a function that returns a value, so callers have to assert the pointer
    // themselves.
    std::shared_ptr<SettingMenu> openOver(const std::string& under) {
        if (!under.empty()) {
            main().changeMenu(under);
            settle();
        }
        open(SettingMenu::MENU_ID);
        auto s = menu<SettingMenu>(SettingMenu::MENU_ID);
        EXPECT_TRUE(s && shown(s));
        return s;
    }
    // A slow drag of the knob by dx, 2 px a move, then one last move of `last` px before release.
    void dragKnob(const std::shared_ptr<SettingButton>& b, float dx, float last) {
        auto knob = std::dynamic_pointer_cast<pellix::VffClip>(b->clip())->getProperty("button_on_off");
        auto r = knob->getBounds(knob->stage());
        float x = r.x + r.width / 2, y = r.y + r.height / 2;
        pointer(platform::TouchPhase::Began, x, y);
        frames(1);
        const float step = dx > 0 ? 2.f : -2.f;
        // The moves are sent without frames in between. The count rounds up to whole steps: 54
        // gives 27 moves, while 11 would give 6 moves and 12 px.
        for (float moved = 0; std::abs(moved) < std::abs(dx); moved += step) {
            x += step;
            pointer(platform::TouchPhase::Moved, x, y);
        }
        // Kept apart from the slow drag because the release is judged by it. The pointer is then
        // lifted at the same place, so the release adds no movement of its own.
        x += last;
        pointer(platform::TouchPhase::Moved, x, y);
        pointer(platform::TouchPhase::Ended, x, y);
        frames(1);
    }
    // Gives up after 60 frames without failing; the state and knob checks that follow catch a
    // slide that never ends.
    void slideOut(const std::shared_ptr<SettingButton>& b) {
        for (int i = 0; i < 60 && b->sliding(); ++i) frames(1);
    }
};

// The first two cases test the position: 34 + 54 + 2 = 90 ends off and 34 + 44 + 2 = 80 goes back
// on, so the tipping point lies between them. The third stops at 34 + 10 + 20 = 64, nearer the on
// end, and still ends off: a fast last move outweighs the position.
TEST_F(SettingMenuTest, TheKnobEndsByTheLastMoveOrTheNearerEnd) {
    ASSERT_NO_FATAL_FAILURE(login());
    auto s = openOver("regionNavigation/regionMenu");
    ASSERT_TRUE(s);
    auto sound = s->soundButton();
    ASSERT_TRUE(sound);
    struct Case {
        float drag;
        float last;
        int state;
        const char* why;
    };
    // Each case starts from the on end (34).
    for (const Case& c : {Case{54, 2, SettingButton::STATE_OFF, "knob at 90, a 2 px last move: off"},
                          Case{44, 2, SettingButton::STATE_ON, "knob at 80: back on"},
                          Case{10, 20, SettingButton::STATE_OFF, "a 20 px flick to the right: off"},
                          Case{96, 2, SettingButton::STATE_OFF, "slowly to the very end: off without a slide"}}) {
        SCOPED_TRACE(c.why);
        // Back to on first.
        if (sound->buttonState() != SettingButton::STATE_ON || sound->knob() != SettingButton::KNOB_START) {
            // The knob is put back in code first, then a real drag to the left with a 20 px flick
            // lets the release rule settle the state. The asserts below check both, since either
            // could be left over from the previous case.
            sound->moveKnob(-SettingButton::TRAVEL);
            dragKnob(sound, -10, -20);
            slideOut(sound);
        }
        ASSERT_EQ(sound->knob(), SettingButton::KNOB_START);
        ASSERT_EQ(sound->buttonState(), SettingButton::STATE_ON);
        dragKnob(sound, c.drag, c.last);
        // Has to be asked before slideOut(), which would wait for a slide to finish and so hide
        // it.
        if (c.drag == 96) {
            EXPECT_FALSE(sound->sliding());
        }
        slideOut(sound);
        EXPECT_EQ(sound->buttonState(), c.state);
        EXPECT_EQ(GameSoundManager::isON, c.state == SettingButton::STATE_ON);
        EXPECT_EQ(sound->knob(),
                  c.state == SettingButton::STATE_ON ? SettingButton::KNOB_START : SettingButton::KNOB_END);
    }
    // A tap changes nothing.
    const int before = sound->buttonState();
    // The last case left the switch off, so a tap that toggled it would show as on after the wait.
    auto knob = std::dynamic_pointer_cast<pellix::VffClip>(sound->clip())->getProperty("button_on_off");
    ASSERT_NO_FATAL_FAILURE(tap(knob));
    frames(20);
    EXPECT_EQ(sound->buttonState(), before);
}

TEST_F(SettingMenuTest, SoundOffSurvivesTheDialogAndARestartThroughTheSettingsFile) {
    ASSERT_NO_FATAL_FAILURE(login());
    auto s = openOver("regionNavigation/regionMenu");
    ASSERT_TRUE(s);
    dragKnob(s->soundButton(), 10, 20);
    slideOut(s->soundButton());
    ASSERT_FALSE(GameSoundManager::isON);
    ASSERT_NO_FATAL_FAILURE(tap(s->component("button_close")));
    settle();
    // Sound first, then music; 0 is off and 1 is on.
    EXPECT_EQ(SettingMenu::stateData(), (std::array<int, 2>{0, 1}));
    EXPECT_EQ(currentMenu(), "regionNavigation/regionMenu");
    // Deactivation writes the switches into the settings file.
    platform::AppEvents::instance().deactivate();
    frames(2);
    platform::AppEvents::instance().activate();
    frames(2);
    auto settings = nlohmann::json::parse(readText(ConfigManager::registerFilePath()));
    // JSON numbers and booleans never compare equal, so both spellings are accepted. A missing key
    // reads as null, matches neither, and the failure prints the whole file.
    EXPECT_TRUE(settings["sound"] == 0 || settings["sound"] == false) << settings.dump();
    EXPECT_TRUE(settings["music"] == 1 || settings["music"] == true) << settings.dump();
    // A new run on the same storage folder starts with sound off and shows it.
    const std::string saved = readText(ConfigManager::registerFilePath());
    // The storage folder is asked for again after the reset, so the file's place is remembered
    // relative to it, and its text is read before the reset.
    const std::string relative =
        fs::relative(ConfigManager::registerFilePath(), platform::Storage::storageDir()).string();
    root_.reset();
    platform::ResetList::resetForTests(platform::Layer::pondaro);
    platform::Storage::setApplicationDir(kBuild.string());
    const fs::path file = fs::path(platform::Storage::storageDir()) / relative;
    fs::create_directories(file.parent_path());
    // Written before startGame(), so the new run can find it while starting. The temporary stream
    // closes at the end of the statement, which puts the text on disk.
    std::ofstream(file) << saved;
    CompositionRoot::Options o;
    o.headless = true;
    o.screenWidth = 640;
    o.screenHeight = 960;
    o.keepLastFrame = true;
    // Held in the fixture's own member, so TearDown ends this second run like any other. There is
    // no login in it: the title is enough to open the settings.
    root_ = std::make_unique<CompositionRoot>(o);
    root_->startGame();
    for (int i = 0; i < 600 && !(GameMain::instanceOrNull() && main().currentMenuID() == GameMain::TITLE_MENU); ++i)
        frames(1);
    ASSERT_EQ(main().currentMenuID(), GameMain::TITLE_MENU);
    EXPECT_FALSE(GameSoundManager::isON);
    EXPECT_EQ(SettingMenu::stateData(), (std::array<int, 2>{0, 1}));
    auto again = openOver("");
    ASSERT_TRUE(again);
    auto sound = again->soundButton();
    // Nobody has touched the switch in this run, so the off look has to come from the loaded
    // settings.
    EXPECT_EQ(sound->knob(), SettingButton::KNOB_END);
    EXPECT_EQ(sound->buttonState(), SettingButton::STATE_OFF);
    EXPECT_FALSE(sound->label()->getProperty("txt_on")->visible());
    EXPECT_FLOAT_EQ(sound->label()->getProperty("bg_button_green")->width(), 96);
    EXPECT_EQ(again->musicButton()->buttonState(), SettingButton::STATE_ON);
    screenshot("settings_sound_off_title");
    // Opened from the title, it closes back onto the title.
    backKey();
    settle();
    EXPECT_FALSE(shown(again));
    EXPECT_EQ(currentMenu(), GameMain::TITLE_MENU);
}

TEST_F(SettingMenuTest, TheStateBarsSettingsReturnToTheMapAndLogoutLeadsToTheTitle) {
    // The social mode is what makes the button offer a logout, which the label check below
    // confirms.
    ASSERT_NO_FATAL_FAILURE(login(nullptr, "meta-social-1", SNManager::MODE_SN));
    auto s = openOver("regionNavigation/regionMenu");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->backMenuId(), "regionNavigation/regionMenu");
    auto button = std::dynamic_pointer_cast<pellix::VffClip>(s->component("button_ConnectToSocial_ani"));
    auto label = button->getPropertyAs<pellix::VffClip>("logout_connect")->getProperty("txt2");
    // Compared with the game's own localized text, so the check does not depend on the language.
    EXPECT_EQ(BaseUI::partText(label.get()), GlobalValue::locString("$logoutSN"));
    EXPECT_FALSE(s->component("btnMask")->visible());
    screenshot("settings_social");
    ASSERT_NO_FATAL_FAILURE(tap(button));
    settle();
    EXPECT_FALSE(shown(s));
    EXPECT_EQ(GlobalValue::snManager->curMode, SNManager::MODE_NONE);
    EXPECT_EQ(currentMenu(), GameMain::TITLE_MENU);
}

} // namespace

namespace {

// From the pause dialog the settings close into play, not back to the pause dialog; the social
// button is covered during a level.
TEST_F(SettingMenuTest, FromThePauseDialogItClosesIntoPlay) {
    ASSERT_NO_FATAL_FAILURE(login());
    LevelEntry::arm(1);
    // The level is ready only when both the scene and its world exist. The limit turns a failed
    // entry into the assert below, which prints the entry's error.
    for (int i = 0; i < 1200 && !(GameScene::current() && GameGlobal::world); ++i) frames(1);
    ASSERT_TRUE(GameScene::current() && GameGlobal::world) << LevelEntry::error();
    frames(120);
    main().changeMenu("pauseMenu/pauseMenu");
    frames(60);
    main().changeMenu(SettingMenu::MENU_ID);
    frames(60);
    // Asked of GameMain, because currentMenu() looks only at a GameMenuScene and the current scene
    // is now the level.
    EXPECT_EQ(main().currentMenuID(), SettingMenu::MENU_ID);
    EXPECT_TRUE(GameScene::current()->gamePause());
    screenshot("settings_in_level");
    backKey();
    frames(60);
    // An empty id means no menu lies over the level; together with the cleared pause it shows that
    // play goes on.
    EXPECT_EQ(main().currentMenuID(), "");
    EXPECT_FALSE(GameScene::current()->gamePause());
}

} // namespace
