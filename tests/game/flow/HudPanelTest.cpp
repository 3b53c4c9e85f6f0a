/*
 * Checks the power-up panel and its tab against a small menu document built in memory. The string
 * helpers nest elements into clips, SetUp loads the result into the pack, and hud() builds the
 * display from it. The tests then send touches straight to the tab and advance the juggler by
 * hand, so a slide needs no real time. The unlocked level has to be set before hud(), because the
 * lock is checked on the finished object with no applyLock() in between.
 */
#include "game/flow/FlowTestSupport.h"

#include "pellix/PellixFixtures.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Juggler.h"
#include "platform/display/Touch.h"
#include "platform/display/TouchEvent.h"
#include "ui/PowerUpHUD.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;

std::string el(const std::string& type, const std::string& name, float x, const std::string& extra = "") {
    return "<e type=\"" + type + "\" instanceName=\"" + name + "\" x=\"" + std::to_string(x) +
           "\" y=\"0\" centerPointX=\"0\" centerPointY=\"0\" scaleX=\"1\" scaleY=\"1\" alpha=\"1\" rotate=\"0\" "
           "depth=\"0\" " +
           extra + "/>";
}
// proto must match the name of a clip in the same document, here "btn", "tab" or "panel".
std::string mc(const std::string& name, const std::string& proto, float x) {
    return el("movieclip", name, x, "prototypeName=\"" + proto + "\" linkage=\"0\"");
}
// Gives one layer with a single keyframe; a clip with more frames, such as "btn", has to be
// written out.
std::string clip(const std::string& name, const std::string& body) {
    return "<c name=\"" + name + "\"><l><k number=\"1\">" + body + "</k></l></c>";
}

class HudPanelTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        fixtures::resetFramework();
        // "btn" has "up" on frame 1 and "down" on frame 2, so the press test can read the button's
        // state from its frame number.
        std::string menus = "<c name=\"btn\"><l><k number=\"1\">" + el("bitmap", "up", 0) + "</k><k number=\"2\">" +
                            el("bitmap", "down", 0) + "</k></l></c>" +
                            clip("tab", mc("button_powerups", "btn", 0) + el("bitmap", "lock", 0)) +
                            clip("panel", el("bitmap", "sheet", 0)) +
                            clip("powerUp/ingame_powerup_bg",
                                 mc("HUD_tab_right", "tab", 600) + mc("ingame_powerup_bg_ani", "panel", 400));
        std::string err;
        // The page lists the four bitmap names used by the elements above; a new bitmap has to be
        // added in both places.
        ASSERT_TRUE(pack->loadFromBytes(
            "menus.vsa",
            fixtures::container({fixtures::rowPage({"up", "down", "lock", "sheet"})}, "<vff>" + menus + "</vff>"),
            &err))
            << err;
    }
    void TearDown() override {
        FlowTest::TearDown();
        fixtures::resetFramework();
    }
    std::shared_ptr<PowerUpHUD> hud() {
        return BaseDisplayObject::create<PowerUpHUD>(pack, "powerUp/ingame_powerup_bg");
    }
    static void slide(double seconds) { platform::Juggler::main().advanceTime(seconds); }
    // Dispatches directly to the tab, with no hit test on coordinates. The tab must be owned by a
    // shared_ptr, or shared_from_this() throws.
    static void press(platform::DisplayObject& tab, platform::TouchPhase phase) {
        platform::Touch t;
        t.phase = phase;
        t.setTarget(tab.shared_from_this());
        platform::TouchEvent e({t});
        tab.dispatchEvent(e);
    }
    std::shared_ptr<pellix::VffResource> pack = std::make_shared<pellix::VffResource>("assets/menus.vsa");
};

TEST_F(HudPanelTest, ThePanelSlidesInAndOutOrGoesAtOnce) {
    hooks->maxLevel = 8;
    auto h = hud();
    auto tab = h->component("HUD_tab_right");
    auto panel = h->component("ingame_powerup_bg_ani");
    ASSERT_TRUE(tab && panel);
    EXPECT_FALSE(panel->parent()) << "the panel starts off the display";
    // 400 is the x given to the panel in SetUp; the hidden place lies one panel width to its
    // right.
    double showX = 400, hideX = 400 + panel->width();
    EXPECT_FLOAT_EQ(panel->x(), static_cast<float>(hideX));
    h->showPowerUps();
    EXPECT_TRUE(h->panelShow());
    EXPECT_FALSE(tab->visible());
    EXPECT_EQ(panel->parent(), h.get());
    // The slide is over by 0.31 s. The hiding checks below bracket it from both sides: still
    // attached after 0.15 s, gone after 0.15 + 0.16 s.
    slide(0.31);
    EXPECT_NEAR(panel->x(), showX, 0.5);
    // Takes effect without advancing the juggler, unlike hidePowerUps() below.
    h->removePowerUps();
    EXPECT_FALSE(h->panelShow());
    EXPECT_TRUE(tab->visible());
    EXPECT_FALSE(panel->parent());
    EXPECT_FLOAT_EQ(panel->x(), static_cast<float>(hideX));
    h->showPowerUps();
    slide(0.31);
    h->hidePowerUps();
    slide(0.15);
    EXPECT_TRUE(panel->parent()) << "still sliding out";
    slide(0.16);
    EXPECT_FALSE(panel->parent());
    // Closed by its own button, it leaves as at once: the tab is back to open it again.
    EXPECT_FALSE(h->panelShow());
    EXPECT_TRUE(tab->visible());
    EXPECT_FLOAT_EQ(panel->x(), static_cast<float>(hideX));
}

TEST_F(HudPanelTest, ALockedTabShowsItsLockAndAPressOnlyFlashesTheButton) {
    hooks->maxLevel = 7;
    auto h = hud();
    auto tab = h->componentAs<pellix::VffClip>("HUD_tab_right");
    ASSERT_TRUE(tab);
    EXPECT_TRUE(h->tabLocked());
    EXPECT_TRUE(tab->getProperty("lock")->visible());
    auto button = std::dynamic_pointer_cast<pellix::VffClip>(tab->getProperty("button_powerups"));
    press(*tab, platform::TouchPhase::Began);
    EXPECT_EQ(button->currentFrame(), 2);
    press(*tab, platform::TouchPhase::Moved);
    EXPECT_EQ(button->currentFrame(), 1) << "this tab's button comes up while the touch moves";
    press(*tab, platform::TouchPhase::Ended);
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(h->panelShow());
    // The profile unlocks a level: the lock goes.
    hooks->maxLevel = 8;
    // The changed level reaches an existing HUD through this call.
    h->applyLock();
    EXPECT_FALSE(h->tabLocked());
    EXPECT_FALSE(tab->getProperty("lock")->visible());
}

} // namespace
