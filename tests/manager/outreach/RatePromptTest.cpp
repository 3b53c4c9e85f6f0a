/*
 * Checks when the player is asked to rate the app and how each answer affects later prompts.
 * endLevel() plays the part of the level scene and leads to a prompt on the scripted device
 * extension, where prompts() counts it. reply() sends the chosen answer back as a status event.
 * Postponing stores a time per level in the settings file, while rating or refusing sets a flag
 * that ends the prompts. play() has to run first, since it starts the managers and clears the
 * device calls.
 */
#include "manager/MenuSession.h"
#include "manager/outreach/OutreachTestSupport.h"

#include "manager/ConfigManager.h"
#include "manager/RateNowManager.h"
#include "objects/LevelObject.h"
#include "platform/Storage.h"
#include "ui/LevelProfile.h"

using namespace pondaro;
using outreachtest::Json;

namespace {

constexpr int64_t HOUR = 3600 * 1000;

class RatePromptTest : public outreachtest::OutreachTest {
protected:
    // Optionally a settings file from an earlier run, then the managers.
    void play(const Json& registerInfo = Json::object()) {
        // The file is written before the managers start, so that they find it as if an earlier run
        // had left it.
        if (!registerInfo.empty()) {
            std::string err;
            ASSERT_TRUE(
                platform::Storage::writeFileAtomic(ConfigManager::registerFilePath(), registerInfo.dump(), &err))
                << err;
        }
        startOn();
        device->calls.clear();
    }
    // The level scene's end of a level, as it asks the profile.
    void endLevel(int level, bool win) {
        MenuSession::get().selectLevelObj = std::make_shared<LevelObject>();
        MenuSession::get().selectLevelObj->name = "LEVEL_" + std::to_string(level);
        // Mirrors the scene's own check: once the player has rated or refused, the profile is not
        // even asked.
        if (GlobalValue::hasRated || GlobalValue::isNeverRate) return;
        // Set on every call, so a won level 5 does not leave the flag standing for a lost level 9
        // afterwards.
        GlobalValue::hasPassSpecialLevel = win && (level == 5 || level == 9);
        LevelProfile::get().shouldShowRateNow(win);
    }
    size_t prompts() const {
        size_t n = 0;
        // The comparison adds 1 for each matching call, and other device calls add 0.
        for (const auto& c : device->calls) n += c.name == "showRatingPrompt";
        return n;
    }
    void reply(const std::string& code) {
        device->deliver(code, "status");
        settle();
    }
    // Gives 0 when the level was never postponed, which the tests use to tell that no stamp was
    // written.
    double cancelStamp(int level) const {
        return GlobalValue::configManager->getNumber(ConfigManager::REGISTER_FILE,
                                                     "cancel_rateNow_" + std::to_string(level), 0);
    }
    double wallMs() { return double(loop().clock().wallMs()); }
};

TEST_F(RatePromptTest, OnlyAWonLevelFiveOrNineAsks) {
    play();
    EXPECT_EQ(device->calls.size(), 0u) << "start-up only prepares the prompt";
    struct Case {
        int level;
        bool win;
        size_t prompts;
    };
    // The counts run on through the loop, so 2 for the won level 9 includes the prompt of the won
    // level 5.
    for (const Case c : {Case{4, true, 0}, Case{5, false, 0}, Case{9, false, 0}, Case{5, true, 1}, Case{9, true, 2}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.win ? " won" : " lost"));
        endLevel(c.level, c.win);
        EXPECT_EQ(prompts(), c.prompts);
    }
    const auto& shown = device->calls.back();
    EXPECT_EQ(shown.args,
              (std::vector<platform::NativeValue>{GlobalValue::appId, "$rate_now_title", "$rate_now_message",
                                                  "$rate_now", "$rate_later", "$rate_never"}));
}

TEST_F(RatePromptTest, LaterHoldsThePromptADayForThatLevelOnly) {
    play();
    endLevel(5, true);
    ASSERT_EQ(prompts(), 1u);
    reply("PROMPT_DISPLAYED");
    // The answer comes after the player has moved on to level 6: it holds level 5 back.
    MenuSession::get().selectLevelObj->name = "LEVEL_6";
    reply("LATER_SELECTED");
    const double stamp = wallMs();
    // Exact equality holds because the test clock does not move between the answer and this
    // reading.
    EXPECT_EQ(cancelStamp(5), stamp);
    EXPECT_EQ(cancelStamp(6), 0);
    EXPECT_GT(stamp, 4294967296.0) << "epoch milliseconds do not fit 32 bits";
    endLevel(9, true);
    EXPECT_EQ(prompts(), 2u) << "another level asks at once";
    struct Step {
        int64_t byMs;
        size_t prompts;
    };
    // The clock set back an hour, then on to 23 h and 25 h after the answer.
    for (const Step s : {Step{-HOUR, 2}, Step{23 * HOUR, 2}, Step{25 * HOUR, 3}}) {
        SCOPED_TRACE(s.byMs);
        // Wall time is the origin plus the monotonic time, so taking the monotonic part off puts
        // the clock exactly at stamp + byMs. Each step is measured from the answer and not from
        // the step before: 25 hours means one hour past the day, and the third prompt appears.
        clock().setWallOrigin(int64_t(stamp) - clock().monotonicMs() + s.byMs);
        endLevel(5, true);
        EXPECT_EQ(prompts(), s.prompts);
    }
}

TEST_F(RatePromptTest, TheHoldSurvivesARestartThroughTheSettingsFile) {
    struct Case {
        int64_t agoMs;
        size_t prompts;
    };
    for (const Case c : {Case{23 * HOUR, 0}, Case{25 * HOUR, 1}}) {
        SCOPED_TRACE(c.agoMs);
        TearDown();
        SetUp();
        // Worked out after the fixture is rebuilt, so the 23 or 25 hours are counted back from the
        // clock this run will use.
        const double stamp = double(platform::MainLoop::instance().clock().wallMs() - c.agoMs);
        play(Json{{"cancel_rateNow_5", stamp}});
        EXPECT_EQ(cancelStamp(5), stamp);
        endLevel(5, true);
        EXPECT_EQ(prompts(), c.prompts);
    }
}

TEST_F(RatePromptTest, RateAndNeverEndThePromptsForTheRun) {
    struct Case {
        std::string answer;
        bool rated, never;
    };
    // The first two answers each set one flag and keep the count at 1. A failed display sets
    // neither, so winning level 9 asks again and makes 2.
    for (const Case& c : {Case{"RATE_SELECTED", true, false}, Case{"NEVER_SELECTED", false, true},
                          Case{"NETWORK_UNAVAILABLE", false, false}}) {
        SCOPED_TRACE(c.answer);
        TearDown();
        SetUp();
        play();
        endLevel(5, true);
        reply(c.answer);
        EXPECT_EQ(GlobalValue::hasRated, c.rated);
        EXPECT_EQ(GlobalValue::isNeverRate, c.never);
        endLevel(9, true);
        EXPECT_EQ(prompts(), c.rated || c.never ? 1u : 2u);
        if (c.rated) {
            bool milestone = false;
            // The whole queue is searched, as the rating milestone need not be the last record.
            for (const auto& r : StatsManager::queue())
                milestone |= r.values.dump().find("app_rating") != std::string::npos;
            EXPECT_TRUE(milestone);
        }
        if (c.answer == "NETWORK_UNAVAILABLE") {
            EXPECT_TRUE(capture->has("Prompt could not be shown (internet connection?)"));
        }
    }
}

} // namespace
