// The in-level power-up panel: the first three items only show whether they are active, the
// scroll peek is used from here while uses remain, never twice at once.
#include "ui/intro/IntroFixture.h"

#include "game/objects/BallRack.h"
#include "platform/display/Stage.h"
#include "ui/LevelProfile.h"
#include "ui/PowerUpHUD.h"
#include "ui/panel/PowerUpItem.h"
#include "ui/panel/PowerUpPanel.h"

namespace introtest {
namespace {

class PowerUpPanelTest : public IntroFixture {
protected:
    std::shared_ptr<PowerUpHUD> hud() const {
        for (const auto& child : GameScene::current()->children())
            if (auto h = std::dynamic_pointer_cast<PowerUpHUD>(child)) return h;
        return nullptr;
    }
};

TEST_F(PowerUpPanelTest, ActiveItemsShowNoLockAndTheScrollPeekIsUsedOneAtATime) {
    installPrices(nullptr);
    auto& profile = *GlobalValue::playerProManager;
    profile.unlockAllLevels();
    profile.updatePowerupExtraBubbles(1);
    profile.updatePowerupScrollPeak(3);
    ASSERT_TRUE(openIntro(1));
    play();
    auto h = hud();
    ASSERT_TRUE(h);
    auto panel = std::dynamic_pointer_cast<PowerUpPanel>(h->component("ingame_powerup_bg_ani"));
    ASSERT_TRUE(panel);
    auto visible = [](PowerUpItem* item, const char* part) {
        auto p = item->component(part);
        return p && p->visible();
    };
    struct Want {
        bool lock, use, badge;
    };
    // Extra bubbles were taken at the start; friend bubbles and the guide were not.
    const Want want[] = {{false, false, false}, {true, false, false}, {true, false, false}, {false, true, true}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        auto* item = panel->item(k);
        ASSERT_TRUE(item);
        EXPECT_EQ(visible(item, "lock"), want[k - 1].lock);
        EXPECT_EQ(visible(item, "button_use_buy"), want[k - 1].use);
        EXPECT_EQ(visible(item, "btn_number"), want[k - 1].badge);
    }
    auto* peek = panel->item(4);
    EXPECT_EQ(text(peek->component("btn_number"), "txt_powerup_number"), "3");
    h->showPowerUps();
    frames(15);
    shot("powerup_panel");
    auto use = peek->component("button_use_buy");
    auto tapUse = [&] {
        auto r = use->getBounds(use->stage());
        tap(r.x + r.width / 2, r.y + r.height / 2);
    };
    tapUse();
    EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), 2);
    EXPECT_TRUE(GameScene::current()->scrollPeakStart);
    EXPECT_EQ(text(peek->component("btn_number"), "txt_powerup_number"), "2");
    tapUse(); // while the peek runs: nothing
    EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), 2);
    ASSERT_TRUE(runUntil([] { return !GameScene::current()->scrollPeakStart; }, 300));
    for (int left = 1; left >= 0; --left) {
        tapUse();
        EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), left);
        ASSERT_TRUE(runUntil([] { return !GameScene::current()->scrollPeakStart; }, 300));
    }
    EXPECT_TRUE(visible(peek, "lock"));
    EXPECT_FALSE(visible(peek, "button_use_buy"));
    EXPECT_FALSE(visible(peek, "btn_number"));
}

// Every item says its name and, in words, its state; with every row of the rack in view the
// scroll peek's lock says why, and its uses stay on the badge.
TEST_F(PowerUpPanelTest, TheItemsSayTheirNamesAndStatesAndALockedPeekSaysWhy) {
    installPrices(nullptr);
    auto& profile = *GlobalValue::playerProManager;
    profile.unlockAllLevels();
    profile.updatePowerupExtraBubbles(1);
    profile.updatePowerupScrollPeak(4);
    ASSERT_TRUE(openIntro(1));
    play();
    auto h = hud();
    ASSERT_TRUE(h);
    auto panel = std::dynamic_pointer_cast<PowerUpPanel>(h->component("ingame_powerup_bg_ani"));
    ASSERT_TRUE(panel);
    const char* names[] = {"$powerup_panel_name1", "$powerup_panel_name2", "$powerup_panel_name3",
                           "$powerup_panel_name4"};
    const char* states[] = {"$powerup_state_on", "$powerup_state_off", "$powerup_state_off", nullptr};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        auto* item = panel->item(k);
        ASSERT_TRUE(item);
        EXPECT_EQ(BaseUI::partText(item->component("name_txt").get()), GlobalValue::locString(names[k - 1]));
        EXPECT_EQ(item->stateText(), states[k - 1] ? GlobalValue::locString(states[k - 1]) : std::string());
    }
    // Level 1's rack fits on the screen: the tab's tap locks the peek, which keeps its 4 uses.
    ASSERT_TRUE(GameGlobal::ballRack && GameGlobal::ballRack->isTop());
    auto tab = h->component("HUD_tab_right");
    ASSERT_TRUE(tab);
    auto r = tab->getBounds(tab->stage());
    tap(r.x + r.width / 2, r.y + r.height / 2);
    frames(15);
    auto* peek = panel->item(4);
    EXPECT_TRUE(peek->component("lock")->visible());
    EXPECT_FALSE(peek->component("button_use_buy")->visible());
    EXPECT_TRUE(peek->component("btn_number")->visible());
    EXPECT_EQ(text(peek->component("btn_number"), "txt_powerup_number"), "4");
    EXPECT_EQ(peek->stateText(), GlobalValue::locString("$powerup_state_allInView"));
    EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), 4);
}

} // namespace
} // namespace introtest
