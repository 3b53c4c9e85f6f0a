// The harness on the real game: what the screen tests lean on must hold.
#include <gtest/gtest.h>

#include "app/GameMain.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "objects/PlayerInfo.h"
#include "platform/display/Quad.h"
#include "ui/base/DialogUI.h"
#include "ui/base/MenuClassTable.h"
#include "ui/harness/ScreenHarness.h"

namespace {

// A dialog of the menu "helpMenu/what" that only counts taps on its close button.
class Probe : public pondaro::DialogUI {
public:
    using DialogUI::DialogUI;
    // The part list is filled before the base init runs, so the base has the names to bind by
    // then. The second name is meant to stay unbound, which is why each test passes it to
    // allowUnbound before it opens the dialog.
    void init() override {
        _comps = {"button_close", "no_such_part"};
        DialogUI::init();
    }
    void onTouchEnded(platform::Event& e) override {
        if (e.currentTarget() == component("button_close").get()) ++taps;
    }
    int taps = 0;
};

// Call this after the harness is built and before open, so that the id creates a Probe and the
// later cast from screen() succeeds.
void registerProbe() {
    pondaro::MenuClassTable::registerMenu("helpMenu/what",
                                          [](std::shared_ptr<pellix::VffResource> pack, const std::string& id) {
                                              return pondaro::BaseUI::create<Probe>(std::move(pack), id);
                                          });
}

TEST(ScreenHarness, BootsToTheTitleLogsInAndRecordsMenusTouchesAndSounds) {
    uitest::ScreenHarness game;
    registerProbe();
    game.allowUnbound("helpMenu/what", "no_such_part");
    game.login();
    ASSERT_TRUE(pondaro::GlobalValue::playerProManager);
    auto info = pondaro::GlobalValue::playerProManager->playerInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->myCash() + info->myBonusCash(), 950) << "the sample player's paid and bonus cash";

    // Login changes menus too; with those cleared, front() is the change made by open.
    game.clearMenuChanges();
    game.open("helpMenu/what");
    ASSERT_FALSE(game.menuChanges().empty());
    EXPECT_EQ(game.menuChanges().front().menuId, "helpMenu/what");
    game.seconds(1);
    auto close = game.find("button_close");
    ASSERT_TRUE(close);
    EXPECT_TRUE(uitest::ScreenHarness::visible(*close));
    // Sounds are compared with a count taken just before the tap, so clicks heard earlier don't
    // matter.
    const int before = game.sounds().count("sfx_buttonPress");
    EXPECT_TRUE(game.tap("button_close"));
    EXPECT_EQ(game.sounds().count("sfx_buttonPress"), before + 1) << "the click of a bound button";
    auto probe = std::dynamic_pointer_cast<Probe>(game.screen("helpMenu/what"));
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->taps, 1);
    EXPECT_EQ(game.bindingFaults(), std::vector<std::string>{}) << "an allowed name is no fault";
}

TEST(ScreenHarness, AMaskedButtonGetsNoTap) {
    uitest::ScreenHarness game;
    registerProbe();
    game.allowUnbound("helpMenu/what", "no_such_part");
    game.open("helpMenu/what");
    game.seconds(1);
    // This press and its release make one full tap, which the last check of the test counts.
    EXPECT_TRUE(game.press("button_close")) << "touchable before the mask";
    game.release();
    // The menu mask over the dialog, as a screen that waits for a purchase puts it.
    auto* main = pondaro::GameMain::instanceOrNull();
    ASSERT_TRUE(main);
    auto dialog = game.screen("helpMenu/what");
    ASSERT_TRUE(dialog);
    // The mask joins the dialog's own parent after the dialog, so it lies above it and takes the
    // touch first.
    auto mask = std::make_shared<platform::Quad>(640, 960, 0);
    dialog->parent()->addChild(mask);
    const int before = game.sounds().count("sfx_buttonPress");
    EXPECT_FALSE(game.tap("button_close"));
    EXPECT_EQ(game.sounds().count("sfx_buttonPress"), before);
    // The one tap is the press and release from before the mask; a tap that got through would make
    // it 2.
    EXPECT_EQ(std::dynamic_pointer_cast<Probe>(dialog)->taps, 1);
}

} // namespace
