// The level's HUD leaves the row the player must open in view: in every level, at every slide of
// the rack that leaves some of the top row on the screen, no pixel of the help and pause buttons,
// the score bar, the two side tabs or the "On Fire" sign lies on a top-row cell.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "game/objects/BallRack.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "scene/GameScene.h"
#include "ui/BallFireHUD.h"
#include "ui/base/ILevelMenu.h"
#include "ui/harness/ScreenHarness.h"

namespace {

using pondaro::GameGlobal;
using pondaro::GameScene;

// The pixels that the HUD pieces change: the frame with them drawn against the frame without.
std::vector<bool> hudMask(uitest::ScreenHarness& game, const std::vector<std::shared_ptr<platform::DisplayObject>>& hud,
                          int& w, int& h) {
    auto with = game.frameBitmap();
    for (const auto& v : hud) v->setVisible(false);
    auto without = game.frameBitmap();
    for (const auto& v : hud) v->setVisible(true);
    w = with->width;
    h = with->height;
    std::vector<bool> mask(size_t(w) * size_t(h), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mask[size_t(y) * size_t(w) + size_t(x)] = with->pixel(x, y) != without->pixel(x, y);
    return mask;
}

TEST(LevelHudLayout, NoPieceOfTheHudCoversTheTopRowInAnyLevelAtAnySlide) {
    uitest::ScreenHarness game;
    ASSERT_EQ(game.startupError(), "");
    game.login();
    std::vector<std::string> faults;
    for (int level = 1; level <= 100; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        if (level == 1) {
            game.enterLevel(level);
        } else {
            game.selectLevel(level);
            pondaro::GameMain::getInstance().switchScene(pondaro::GameMain::GAME_SCENE);
            game.frames(4);
        }
        GameScene* scene = GameScene::current();
        ASSERT_TRUE(scene && GameGlobal::world && GameGlobal::ballRack);
        ASSERT_EQ(GameGlobal::world->levelName(), std::to_string(level));
        // Nothing but the HUD over the field: a tutorial dialog that was quick to open goes.
        scene->changeMenu("");
        std::vector<std::shared_ptr<platform::DisplayObject>> hud;
        for (const char* name : {GameScene::GAME_BUTTON_UINAME.c_str(), GameScene::SCORE_BAR_UINAME.c_str(),
                                 GameScene::BFF_HUD_UINAME.c_str(), GameScene::POWER_UP_UINAME.c_str()}) {
            auto it = scene->menus().find(name);
            ASSERT_TRUE(it != scene->menus().end() && it->second && it->second->view()) << name;
            hud.push_back(it->second->view());
        }
        // The fire sign of On Fire mode, as the mode puts it up (the same sign in every level).
        if (auto sign = level == 1 ? scene->createFireSign() : nullptr) {
            if (auto* fire = dynamic_cast<pondaro::BallFireHUD*>(sign->view().get())) fire->setUp(3);
            game.frames(20);
            hud.push_back(sign->view());
        }
        int w = 0, h = 0;
        const auto mask = hudMask(game, hud, w, h);
        scene->cleanUpFireSign();

        // Every slide from the rack at rest to the top row gone above the screen.
        auto* rack = GameGlobal::ballRack;
        auto* container = scene->inGameContainer();
        ASSERT_TRUE(container);
        const double lowest = std::min(rack->slidePosition(), -93.0);
        for (double slide = 0; slide >= lowest; slide -= 3) {
            for (int column = 0; column < 11; ++column) {
                const auto c = rack->getPositionFromRack(column, 0);
                const auto centre = container->localToGlobal({float(c.x), float(c.y - rack->slidePosition() + slide)});
                const double r = 25.5;
                int covered = 0;
                for (int y = int(std::floor(centre.y - r)); y <= int(std::ceil(centre.y + r)); ++y)
                    for (int x = int(std::floor(centre.x - r)); x <= int(std::ceil(centre.x + r)); ++x) {
                        if (x < 0 || y < 0 || x >= w || y >= h) continue;
                        const double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
                        if (dx * dx + dy * dy <= r * r && mask[size_t(y) * size_t(w) + size_t(x)]) ++covered;
                    }
                if (covered) {
                    std::ostringstream f;
                    f << "level " << level << ", slide " << slide << ": top-row column " << column + 1 << " has "
                      << covered << " pixels under the HUD";
                    faults.push_back(f.str());
                }
            }
            if (faults.size() > 20) break;
        }
        if (faults.size() > 20) break;
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " covered cells, first ones:\n"
                                << [&] {
                                       std::string s;
                                       for (size_t i = 0; i < faults.size() && i < 20; ++i) s += faults[i] + "\n";
                                       return s;
                                   }();
}

} // namespace
