/*
 * Runs the tutorial manager against a small script and the shipped one, from parsing a level's
 * steps to showing and closing them. A test builds a manager for a level name, lets time pass with
 * seconds(), sends triggers and dismiss words, and reads the result from the number of objects on
 * the tutorial layer and from the calls the hooks have gathered. Steps appear and close with a
 * delay, so many checks sit just before and just after the moment of change.
 */
#include "game/flow/FlowTestSupport.h"

#include "game/gamemode/GMFire.h"
#include "game/managers/FTUEManager.h"
#include "objects/FTUEObject.h"
#include "platform/Xml.h"
#include "ui/HowToPlayMenu.h"
#include "ui/ScoreBarHUD.h"

namespace {

using namespace pondaro;
using flowtest::FlowTest;

std::shared_ptr<platform::XmlDocument> parse(const std::string& text) {
    std::string why;
    auto doc = platform::XmlDocument::parse(text, "FTUE.xml", &why);
    EXPECT_TRUE(doc) << why;
    return doc;
}

std::shared_ptr<platform::XmlDocument> shipped() {
    return parse(gametest::readFile(std::string(PONDARO_TEST_DATA) + "/../../content/text/FTUE.xml"));
}

class TutorialTest : public FlowTest {
protected:
    // The script is a static shared by all managers, so it is set before the new one is built.
    // GameGlobal::ftue gets a plain pointer while the caller holds the owner, so the manager must
    // be kept alive as long as the game may call it.
    std::unique_ptr<FTUEManager> manager(const std::string& level, std::shared_ptr<platform::XmlDocument> script) {
        FTUEManager::s_script = std::move(script);
        auto m = std::make_unique<FTUEManager>(level);
        GameGlobal::ftue = m.get();
        return m;
    }
    static size_t onScreen(FTUEManager& m) { return static_cast<size_t>(m.FTUESprite()->numChildren()); }
};

TEST_F(TutorialTest, TheParserFillsDefaultsAndSkipsUnknownWords) {
    auto doc = parse(R"(<FTUES>
      <LEVEL><Name>9</Name>
        <FTUE><Type>Arrow</Type><Direction>west</Direction><ArrowPosition>12.5,300</ArrowPosition><AppearTime>1.25</AppearTime></FTUE>
        <FTUE><Type>Board</Type><Trigger>CloseMenu</Trigger><Dismiss>InteractiveAiming</Dismiss><BoardString>$b</BoardString><FbModeOnly>yes</FbModeOnly></FTUE>
        <FTUE><Type>Confetti</Type></FTUE>
        <FTUE><Type>Board</Type><Trigger>Sunrise</Trigger></FTUE>
        <FTUE><Type>DialogMenu</Type><MenuContent>On Fire Mode</MenuContent><FbModeOnly>true</FbModeOnly></FTUE>
      </LEVEL>
      <LEVEL><Name>9</Name><FTUE><Type>Board</Type></FTUE></LEVEL>
    </FTUES>)");
    // Five steps go in and three come out: Confetti and Sunrise cost a step and a warning each,
    // while the missing fields fall back to defaults without one.
    std::vector<std::string> warnings;
    auto steps = FTUEManager::parseLevel(*doc, "9", &warnings);
    ASSERT_EQ(steps.size(), 3u) << "the first matching level only; unknown type and trigger skipped";
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(steps[0]->trigger, "AutoStart");
    EXPECT_EQ(steps[0]->dismiss, "TimeCountDismiss");
    EXPECT_FLOAT_EQ(steps[0]->arrowPosition.x, 12.5f);
    EXPECT_FLOAT_EQ(steps[0]->arrowPosition.y, 300);
    EXPECT_DOUBLE_EQ(steps[0]->appearTime, 1.25);
    EXPECT_DOUBLE_EQ(steps[0]->showTime, 0);
    EXPECT_FLOAT_EQ(steps[1]->boardPosition.x, 0) << "a missing position reads 0,0";
    EXPECT_FALSE(steps[1]->fbModeOnly) << "only the word true limits a step";
    EXPECT_TRUE(steps[2]->fbModeOnly);
    EXPECT_EQ(steps[2]->menuContent, "On Fire Mode");
    EXPECT_TRUE(FTUEManager::parseLevel(*doc, "10").empty());
}

TEST_F(TutorialTest, EveryShippedStepUsesKnownWords) {
    auto doc = shipped();
    ASSERT_TRUE(doc);
    size_t total = 0;
    for (const char* level : {"1", "2", "3", "4", "5", "7", "12", "15", "18", "30", "42", "54", "66", "78"}) {
        std::vector<std::string> warnings;
        auto steps = FTUEManager::parseLevel(*doc, level, &warnings);
        EXPECT_TRUE(warnings.empty()) << level;
        EXPECT_FALSE(steps.empty()) << level;
        total += steps.size();
        for (const auto& s : steps) {
            if (s->type == "Board") {
                EXPECT_EQ(s->boardString.rfind("$level_", 0), 0u) << level;
            }
        }
    }
    // Pins the number of steps over the listed levels, so adding or removing one in the shipped
    // script means changing this number.
    EXPECT_EQ(total, 38u);
}

// Level 1: the dialog, the aiming board after it, the shooting board after the first aim,
// and the first star's arrow and board.
TEST_F(TutorialTest, TheLevelOneChain) {
    auto m = manager("1", shipped());
    seconds(0.4);
    EXPECT_TRUE(hooks->pauses.empty());
    seconds(0.2);
    EXPECT_EQ(hooks->pauses, std::vector<bool>{true}) << "the dialog pauses the level";
    EXPECT_FALSE(m->dismissFTUE(nullptr, "InteractiveAiming")) << "no aiming step shown yet";
    m->showFTUEByTrigger("CloseMenu");
    seconds(0.2);
    EXPECT_EQ(onScreen(*m), 1u);
    EXPECT_TRUE(m->dismissFTUE(nullptr, "InteractiveAiming"));
    m->showFTUEByTrigger("InterAcitveStart");
    // After the trigger, 0.6 s is too early for the shooting board and 1.3 s is late enough; by
    // then the aiming board has gone.
    seconds(0.6);
    EXPECT_EQ(onScreen(*m), 0u) << "the aiming board closed half a second after the drag";
    EXPECT_FALSE(m->dismissFTUE(nullptr, "InteractiveShooting")) << "the shooting board is not up yet";
    seconds(0.7);
    EXPECT_EQ(onScreen(*m), 1u);
    EXPECT_TRUE(m->dismissFTUE(nullptr, "InteractiveShooting"));
    seconds(0.6);
    EXPECT_EQ(onScreen(*m), 0u);
    EXPECT_EQ(hooks->ftueComplete.size(), 2u);

    // The first star, through the score bar.
    start();
    auto bar = BaseDisplayObject::create<ScoreBarHUD>(nullptr, "scoreBar/score_bar_ani");
    // 23000 is the first star's threshold. The bar eases towards the score, so it is ticked by
    // hand until it has caught up; the star's arrow and board are looked for only after that.
    ScoreEvent e(23000, 23000);
    scene->dispatchEvent(e);
    while (bar->easing()) bar->tick();
    seconds(0.3);
    EXPECT_EQ(onScreen(*m), 2u) << "arrow and board";
    seconds(5);
    EXPECT_EQ(onScreen(*m), 0u);
    m->showFTUEByTrigger("EarnFirstStar");
    seconds(1);
    EXPECT_EQ(onScreen(*m), 0u) << "shown once per level play";
    EXPECT_GE(hooks->ftueShown.size(), 5u) << "every trigger counts";
}

TEST_F(TutorialTest, ARepeatedTriggerDoesNotScheduleAStepTwice) {
    auto m = manager("1", shipped());
    m->showFTUEByTrigger("EarnFirstStar");
    // The second trigger arrives while the steps of the first are still waiting to appear.
    // Scheduling them again could give four objects, and two could stay behind after the first
    // pair was closed.
    seconds(0.1);
    m->showFTUEByTrigger("EarnFirstStar");
    seconds(0.3);
    EXPECT_EQ(onScreen(*m), 2u);
    seconds(5.1);
    EXPECT_EQ(onScreen(*m), 0u) << "no orphan arrow or board";
}

TEST_F(TutorialTest, SocialOnlyStepsNeedTheSocialModeAtLoad) {
    hooks->mode = "0";
    auto m = manager("7", shipped());
    seconds(1);
    EXPECT_TRUE(hooks->pauses.empty());
    // The mode counts when the manager loads its steps, so the old manager is dropped and a new
    // one is made after the mode changes.
    m.reset();
    hooks->mode = "1";
    auto social = manager("7", shipped());
    seconds(1);
    EXPECT_EQ(hooks->pauses, std::vector<bool>{true});
}

TEST_F(TutorialTest, ThreeDropsRaiseTheOnFireDialogOnLevelThree) {
    start();
    auto m = manager("3", shipped());
    GameGlobal::gameModeFire->setNumConsecutiveDrops(3);
    seconds(0.2);
    EXPECT_EQ(hooks->pauses, std::vector<bool>{true});
    EXPECT_EQ(HowToPlayMenu::viewType, "On Fire Mode") << "the page the tutorial dialog opens on";
    GameGlobal::gameModeFire->setNumConsecutiveDrops(3);
    seconds(0.2);
    EXPECT_EQ(hooks->pauses.size(), 1u) << "not again in the same level play";
}

TEST_F(TutorialTest, StepsWaitWhileTheLevelTimerIsStopped) {
    auto m = manager("2", shipped());
    // Two seconds with the timer stopped and then 0.9 s running are still too little; the steps
    // are up by 1.2 s of running time.
    timer->stop();
    seconds(2);
    EXPECT_EQ(onScreen(*m), 0u);
    timer->start();
    seconds(0.9);
    EXPECT_EQ(onScreen(*m), 0u) << "the stopped time does not count";
    seconds(0.3);
    EXPECT_EQ(onScreen(*m), 3u);
}

TEST_F(TutorialTest, AMissingScriptMeansNoTutorialAndDisposeCancelsEverything) {
    auto none = manager("1", nullptr);
    EXPECT_TRUE(none->steps().empty());
    EXPECT_FALSE(none->dismissFTUE(nullptr, "InteractiveAiming"));
    auto m = manager("2", shipped());
    m->dispose();
    // Level 2's steps would be up after 1.2 s, so three seconds are enough to show that dispose
    // has dropped them.
    seconds(3);
    EXPECT_TRUE(hooks->ftueComplete.empty());
    EXPECT_EQ(m->FTUESprite()->numChildren(), 0);
}

} // namespace
