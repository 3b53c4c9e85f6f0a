// The in-level power-up panel: the first three items only show whether they are active, the
// scroll peek is used from here while uses remain, never twice at once.
#include "ui/intro/IntroFixture.h"

#include "platform/display/Stage.h"
#include "scene/LevelProfile.h"
#include "ui/PowerUpHUD.h"
#include "ui/panel/PowerUpItem.h"
#include "ui/panel/PowerUpPanel.h"

namespace introtest {
namespace {

class PowerUpPanelTest : public IntroFixture {
protected:
    std::shared_ptr<PowerUpHUD> hud() const {
        for (const auto& child : GameGlobal::gameScene->children())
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
    EXPECT_TRUE(GameGlobal::gameScene->scrollPeakStart);
    EXPECT_EQ(text(peek->component("btn_number"), "txt_powerup_number"), "2");
    tapUse(); // while the peek runs: nothing
    EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), 2);
    ASSERT_TRUE(runUntil([] { return !GameGlobal::gameScene->scrollPeakStart; }, 300));
    for (int left = 1; left >= 0; --left) {
        tapUse();
        EXPECT_EQ(LevelProfile::get().powerUpStock(LevelProfile::SCROLL_PEAK), left);
        ASSERT_TRUE(runUntil([] { return !GameGlobal::gameScene->scrollPeakStart; }, 300));
    }
    EXPECT_TRUE(visible(peek, "lock"));
    EXPECT_FALSE(visible(peek, "button_use_buy"));
    EXPECT_FALSE(visible(peek, "btn_number"));
}

} // namespace
} // namespace introtest
