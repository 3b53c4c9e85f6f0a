#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameTestSupport.h"
#include "backends/sdl/DesktopDeviceExtension.h"
#include "extension/AndroidRateBox.h"
#include "extension/DeviceInfo.h"
#include "platform/ScriptedNativeExtension.h"

using namespace pondaro;

namespace {

class DeviceExtensionTest : public ::testing::Test {
protected:
    void SetUp() override { gametest::resetAll(); }
    void TearDown() override { gametest::resetAll(); }
    // The factory hands out the same instance the test holds, so results set and events delivered
    // through the returned pointer reach the code under test. Register before that code first
    // looks for its extension.
    std::shared_ptr<platform::ScriptedNativeExtension> scripted() {
        auto ext = std::make_shared<platform::ScriptedNativeExtension>();
        platform::NativeExtensionRegistry::registerExtension(DeviceInfo::EXTENSION_ID, [ext] { return ext; });
        return ext;
    }
};

TEST_F(DeviceExtensionTest, AnswersOfTheGetters) {
    EXPECT_EQ(DeviceInfo::getDeviceModel(), ""); // no extension at all
    EXPECT_EQ(DeviceInfo::getAndroidSDKVersion(), -1);
    // DeviceInfo has already been asked while no extension existed; the reset makes it start over
    // with the scripted one.
    DeviceInfo::resetForTests();
    auto ext = scripted();
    // Only a whole number counts as a level. The text "19" and 19.5 give 0, while null gives -1,
    // the same answer as having no extension.
    const std::pair<nlohmann::json, int> levels[] = {{19, 19}, {"19", 0}, {19.5, 0}, {nullptr, -1}};
    // Scripted answers are used in the order they were set.
    for (auto& [answer, expected] : levels) ext->setResult("getAndroidSDKVersion", answer);
    for (auto& [answer, expected] : levels) EXPECT_EQ(DeviceInfo::getAndroidSDKVersion(), expected) << answer;
    ext->setResult("getDeviceModel", "KFTT");
    ext->setResult("getDeviceModel", nullptr);
    EXPECT_EQ(DeviceInfo::getDeviceModel(), "KFTT");
    EXPECT_EQ(DeviceInfo::getDeviceModel(), "");
}

TEST_F(DeviceExtensionTest, EachAnswerArrivesOnceOnTheCurrentContext) {
    auto ext = scripted();
    // Four prompts follow: the first three use up the true answers and the fourth gets null, which
    // must read as false.
    for (int i = 0; i < 3; ++i) ext->setResult("showRatingPrompt", true);
    ext->setResult("showRatingPrompt", nullptr);
    AndroidRateBox::initRateBox();
    auto* first = AndroidRateBox::context();
    int onFirst = 0;
    first->addEventListener("RATE_SELECTED", [&](platform::Event&) { ++onFirst; });
    EXPECT_TRUE(AndroidRateBox::showRatingPrompt("pkg", "t", "m", "r", "l", "n"));
    // A second prompt on the same context must not subscribe it twice; one delivery still counts
    // once.
    EXPECT_TRUE(AndroidRateBox::showRatingPrompt("pkg", "t", "m", "r", "l", "n"));
    ext->deliver("RATE_SELECTED", "");
    platform::MainLoop::instance().drain();
    EXPECT_EQ(onFirst, 1);

    AndroidRateBox::initRateBox();
    AndroidRateBox::showRatingPrompt("pkg", "t", "m", "r", "l", "n");
    ext->deliver("RATE_SELECTED", "");
    platform::MainLoop::instance().drain();
    EXPECT_EQ(onFirst, 1); // the replaced context hears nothing more
    EXPECT_FALSE(AndroidRateBox::showRatingPrompt("pkg", "t", "m", "r", "l", "n"));
}

TEST_F(DeviceExtensionTest, TheDesktopStandInAnswersFromItsSettings) {
    platform::DesktopDeviceExtension::install(false);
    EXPECT_EQ(DeviceInfo::getDeviceModel(), platform::DesktopDeviceExtension::DEFAULT_MODEL);
    EXPECT_EQ(DeviceInfo::getAndroidSDKVersion(), 19);
    // The model and level were already read from the defaults, so a reset is needed before the new
    // settings file can show.
    DeviceInfo::resetForTests();
    ASSERT_TRUE(platform::Storage::writeFileAtomic(platform::Storage::storagePath("device/settings.json"),
                                                   R"({"model":"KFJWI","sdkLevel":15,"rateAnswer":"NEVER_SELECTED"})"));
    EXPECT_EQ(DeviceInfo::getDeviceModel(), "KFJWI");
    EXPECT_EQ(DeviceInfo::getAndroidSDKVersion(), 15);
    std::vector<std::string> answers;
    AndroidRateBox::initRateBox();
    for (const char* code : {"PROMPT_DISPLAYED", "NEVER_SELECTED", "LATER_SELECTED"})
        AndroidRateBox::context()->addEventListener(code,
                                                    [&answers](platform::Event& e) { answers.push_back(e.type()); });
    EXPECT_TRUE(AndroidRateBox::showRatingPrompt("pkg", "Rate", "Please", "Yes", "Later", "Never"));
    platform::MainLoop::instance().drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"PROMPT_DISPLAYED", "NEVER_SELECTED"}));
    // A damaged settings file falls back to the defaults.
    DeviceInfo::resetForTests();
    ASSERT_TRUE(platform::Storage::writeFileAtomic(platform::Storage::storagePath("device/settings.json"), "{"));
    EXPECT_EQ(DeviceInfo::getDeviceModel(), platform::DesktopDeviceExtension::DEFAULT_MODEL);
}

// The prompt answers after the call returns: an extension dropped meanwhile sends nothing.
TEST_F(DeviceExtensionTest, APromptAnswerAfterTheStandInIsGoneSendsNothing) {
    int sent = 0;
    auto ext = std::make_unique<platform::DesktopDeviceExtension>(false);
    ext->emit = [&sent](platform::NativeStatus) { ++sent; };
    EXPECT_EQ(ext->call("showRatingPrompt", {}), true);
    // The answer is still waiting in the main loop when its sender is destroyed. Draining
    // afterwards runs what is left, which must notice the loss and not touch the dead object.
    ext.reset();
    platform::MainLoop::instance().drain();
    EXPECT_EQ(sent, 0);
}

} // namespace
