// A level the game cannot set up, played from its intro: the player is taken back to the level
// page with the error dialog, and the energy the play cost is given back.
#include "ui/intro/IntroFixture.h"

#include "app/ShellLevelServices.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "manager/ArtDialogManager.h"
#include "manager/EnergyManager.h"
#include "scene/LevelFlowHooks.h"
#include "ui/ArtDialog.h"

namespace {

using namespace introtest;

// The shipped levels with one record changed, as a damaged level file would have it.
struct ChangedLevels : ShellLevelServices {
    std::function<void(nlohmann::json&)> change;
    nlohmann::json jsonResource(const std::string& id) override {
        nlohmann::json v = ShellLevelServices::jsonResource(id);
        if (id == "level_json" && change) change(v["game_level"]["1"]);
        return v;
    }
};

class UnplayableLevelTest : public IntroFixture {};

TEST_F(UnplayableLevelTest, ALevelThatCannotBeSetUpLeadsBackToTheLevelPageWithTheEnergyBack) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* logged;
    };
    const Case cases[] = {
        {"no bubble a round",
         [] {
             auto levels = std::make_shared<ChangedLevels>();
             levels->change = [](nlohmann::json& level) { level["numBallsPerRound"] = 0; };
             LevelServices::set(levels);
         },
         "\"numBallsPerRound\" is not a whole number from 1 to 999"},
        {"a set-up that throws",
         [] {
             LevelFlowHooks::createGuideMode = [](const std::string&) -> std::shared_ptr<GuideMode> {
                 throw std::runtime_error("no guide today");
             };
         },
         "level 1 cannot be set up: no guide today"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto intro = openIntro(1);
        ASSERT_TRUE(intro);
        ASSERT_EQ(GlobalValue::energyManager->myEnergy(), 15);
        c.damage();
        tap(455, 789);
        ASSERT_TRUE(runUntil([this] { return menu() == "levelNavigation/LevelNavigation"; }, 600)) << menu();
        // Until the level page is in place behind the dialog.
        frames(120);
        shot(std::string("unplayable-") + c.what);
        EXPECT_TRUE(logs->has(c.logged));
        EXPECT_EQ(GameGlobal::gameScene, nullptr);
        EXPECT_EQ(GlobalValue::energyManager->myEnergy(), 15) << "a level that never started costs nothing";
        EXPECT_EQ(ModelManager::loggedInUserBlob()->energy(), 15) << "and the blob says so";
        ASSERT_TRUE(ArtDialogManager::isShowing());
        EXPECT_EQ(ArtDialog::getInstance()->text(), "This level can't be played right now. Your energy is back.");
        // The dialog's button closes it and leaves the player on the level page.
        ArtDialog::getInstance()->press(0);
        frames(10);
        EXPECT_FALSE(ArtDialogManager::isShowing());
        EXPECT_EQ(menu(), "levelNavigation/LevelNavigation");
    }
}

} // namespace
