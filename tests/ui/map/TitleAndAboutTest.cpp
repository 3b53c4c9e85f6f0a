// The title screen's panel and logins, and the about dialog, through the real routers.
#include "ui/map/MapTestSupport.h"

#include "engine/GlobalEngine.h"
#include "manager/PlayerProManager.h"
#include "manager/SNManager.h"
#include "pellix/display/VffClip.h"
#include "platform/Browser.h"
#include "platform/FakeHttpClient.h"
#include "platform/Http.h"
#include "platform/RecordingBrowser.h"
#include "ui/AboutMenu.h"
#include "ui/LoginMenu.h"

namespace {

using namespace maptest;
using namespace pondaro;

// Drives the title screen and the about dialog by tapping named controls, letting frames or
// seconds pass, then reading the current menu, the controls' visibility and the panel's texts. The
// title tests compare three states of one panel: no login, a failed social login and a running
// social session. The about tests put a recording browser and a fake HTTP client in place of the
// platform's, so each test decides when and how a contact request is answered. The static flag
// AboutMenu::isContacting links those steps: a press sets it, and it falls about two seconds after
// the request has ended.
std::string text(uitest::ScreenHarness& game, const std::string& path) {
    auto part = game.find(path);
    return part ? BaseUI::partText(part.get()) : std::string("<missing " + path + ">");
}

using TitleTest = MapTest;

TEST_F(TitleTest, BeforeALoginThePanelOffersTheRewardAndAGuestPlayEntersTheMapOnce) {
    auto title = screenAs<LoginMenu>(kTitle);
    ASSERT_TRUE(title);
    auto panel = std::dynamic_pointer_cast<pellix::VffClip>(title->component("social_Play"));
    ASSERT_TRUE(panel);
    // Frame 1 is the panel without a login; the social session test below expects frame 3 of the
    // same clip.
    EXPECT_EQ(panel->currentFrame(), 1);
    EXPECT_EQ(text(*game, "social_Play/txt_pondaro_cash"), "12 " + GlobalValue::locString("$txt_pondaro_cash"));
    EXPECT_EQ(text(*game, "social_Play/txt_pondaro_coins"), "2,000 " + GlobalValue::locString("$txt_pondaro_coins"));
    EXPECT_TRUE(uitest::ScreenHarness::visible(*title->component("button_start_anonymous")));

    ASSERT_TRUE(game->tap("button_start_anonymous"));
    ASSERT_TRUE(waitForMenu(kMap));
    EXPECT_EQ(opened(kMap), 1);
    EXPECT_EQ(GlobalValue::snManager->curMode, SNManager::MODE_ANONYMOUS);
    // The title must take input again after the login, since the second half of this test presses
    // the same button.
    EXPECT_TRUE(title->enabled());

    // Back on the title, logged in as a guest: "Play" enters the map at once, without a login.
    game->open(kTitle);
    game->clearMenuChanges();
    ASSERT_TRUE(game->tap("button_start_anonymous"));
    // Checked right after the tap, with no waitForMenu as above: a login step in between would
    // leave the title current and fail here.
    EXPECT_EQ(game->currentMenu(), kMap);
}

TEST_F(TitleTest, AFailedSocialLoginLeavesEveryControlOnTheTitle) {
    auto title = screenAs<LoginMenu>(kTitle);
    ASSERT_TRUE(title);
    ASSERT_TRUE(game->tap("social_Play/button_social"));
    // The title is switched off as soon as the login starts, which is what makes the second press
    // below do nothing.
    EXPECT_FALSE(title->enabled());
    // A second press while the login runs starts nothing (one retry dialog, then none).
    game->tap("social_Play/button_social");
    // Offline the social network cannot be reached: the workflow offers a retry; cancel it.
    std::shared_ptr<platform::DisplayObject> cancel;
    // Steps at most 60 * 70 = 4200 frames and stops at the first one with a visible cancel button.
    // The button is looked up anew each frame because it may not exist until the dialog comes up.
    for (int i = 0; i < 60 * 70 && !(cancel && uitest::ScreenHarness::visible(*cancel)); ++i) {
        game->frames(1);
        cancel = game->find("button_cancel");
    }
    ASSERT_TRUE(cancel && uitest::ScreenHarness::visible(*cancel)) << "no retry dialog";
    game->tap("button_cancel");
    game->seconds(1);
    // A button that is gone and one that is merely hidden both count as closed.
    cancel = game->find("button_cancel");
    EXPECT_FALSE(cancel && uitest::ScreenHarness::visible(*cancel)) << "a second login ran";
    EXPECT_EQ(game->currentMenu(), kTitle);
    EXPECT_TRUE(title->enabled());
    for (const char* name : {"button_start_anonymous", "button_option", "button_about", "social_Play"})
        EXPECT_TRUE(uitest::ScreenHarness::visible(*title->component(name))) << name;
    EXPECT_EQ(opened(kMap), 0);
}

TEST_F(TitleTest, LoggedInToTheSocialNetworkTheTitleWelcomesByNameAndPlaysAtOnce) {
    game->login("1");
    auto& ppm = GlobalValue::playerProManager;
    ASSERT_TRUE(ppm && ppm->initialized());
    // Opened after the login, so that the panel is checked in the state it takes for a running
    // session.
    game->open(kTitle);
    auto title = screenAs<LoginMenu>(kTitle);
    auto panel = std::dynamic_pointer_cast<pellix::VffClip>(title->component("social_Play"));
    EXPECT_EQ(panel->currentFrame(), 3);
    // The expected name goes through shortName too, so this checks that the panel shows the
    // shortened form, not how the shortening works.
    EXPECT_EQ(text(*game, "social_Play/txt_userName"), LoginMenu::shortName(ppm->myFirstName()));
    EXPECT_FALSE(uitest::ScreenHarness::visible(*title->component("button_start_anonymous")));
    // Drops the menu changes recorded so far, so that the count of 1 below is the map opened by
    // this one press.
    game->clearMenuChanges();
    ASSERT_TRUE(game->tap("social_Play/button_social"));
    EXPECT_EQ(game->currentMenu(), kMap);
    EXPECT_EQ(opened(kMap), 1);
}

class AboutTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before going on.
        if (IsSkipped()) return;
        browser = std::make_shared<platform::RecordingBrowser>();
        platform::Browser::setInstance(browser);
        // Installed after the base SetUp, so the list of requests holds nothing sent before this
        // point.
        http = std::make_shared<platform::FakeHttpClient>();
        platform::HttpClient::setInstance(http);
    }
    void openAbout() {
        ASSERT_TRUE(game->tap("button_about"));
        game->seconds(1.5);
        ASSERT_EQ(game->currentMenu(), "about/about");
    }
    // The customer-service posts among everything the game sent.
    std::vector<platform::HttpRequestId> contacts() const {
        // Other requests go through the same client, so they are filtered by URL. The ids keep the
        // order of sending: contacts()[1] is the second contact attempt.
        std::vector<platform::HttpRequestId> ids;
        for (const auto& s : http->requests())
            if (s.request.url.find("mobile_c_s.json") != std::string::npos) ids.push_back(s.id);
        return ids;
    }
    std::shared_ptr<platform::RecordingBrowser> browser;
    std::shared_ptr<platform::FakeHttpClient> http;
};

TEST_F(AboutTest, BeforeALoginTheIdReads0AndTheContactIsHiddenThePagesOpen) {
    openAbout();
    auto about = screenAs<AboutMenu>("about/about");
    ASSERT_TRUE(about);
    EXPECT_EQ(text(*game, "txt_for_mobile"), "0");
    EXPECT_FALSE(uitest::ScreenHarness::visible(*about->component("button_CustomerService")));
    ASSERT_TRUE(game->tap("button_privacypolicy"));
    ASSERT_TRUE(game->tap("button_temsofservice"));
    ASSERT_EQ(browser->opened.size(), 2u);
    EXPECT_EQ(browser->opened[0], about->privacyPolicyLink());
    EXPECT_EQ(browser->opened[1], about->termsOfServiceLink());
    // rfind with position 0 can only match at the start, so the result 0 means the link begins
    // with https.
    EXPECT_EQ(about->privacyPolicyLink().rfind("https://", 0), 0u);
    // Closing returns to the title.
    ASSERT_TRUE(game->tap("button_close"));
    game->seconds(1.5);
    EXPECT_EQ(game->currentMenu(), kTitle);
}

TEST_F(AboutTest, OneRequestPerDoublePressAndAFailedOneClearsTheFlagTwoSecondsLater) {
    game->login("24");
    // Plain http to this loopback address is let through, while the next test shows that another
    // host over plain http gets no request.
    GlobalValue::serverPath = "http://127.0.0.1:9/";
    openAbout();
    auto about = screenAs<AboutMenu>("about/about");
    ASSERT_TRUE(uitest::ScreenHarness::visible(*about->component("button_CustomerService")));
    ASSERT_TRUE(game->tap("button_CustomerService"));
    // The flag is already set, so this press reaches the button but adds no request.
    ASSERT_TRUE(game->tap("button_CustomerService"));
    ASSERT_EQ(contacts().size(), 1u);
    EXPECT_EQ(http->request(contacts()[0])->url, "http://127.0.0.1:9/mobile_c_s.json");
    EXPECT_TRUE(AboutMenu::isContacting);
    // No answer comes: the failure counts as an unreadable one.
    ASSERT_TRUE(http->fail(contacts()[0], "connection refused"));
    // The two checks bracket the delay: 1.5 seconds after the failure the flag still stands, and
    // at 2.5 seconds it is down.
    game->seconds(1.5);
    EXPECT_TRUE(AboutMenu::isContacting);
    EXPECT_TRUE(errorLogged("SNManager::onContackCSCallback throw an exception."));
    game->seconds(1);
    EXPECT_FALSE(AboutMenu::isContacting);
    EXPECT_TRUE(browser->opened.empty());

    // An answer with an address opens it; one with a page that is not http or https does not.
    ASSERT_TRUE(game->tap("button_CustomerService"));
    ASSERT_EQ(contacts().size(), 2u);
    http->respond(contacts()[1], 200, R"({"csUrl":"https://help.example.com/ticket"})");
    game->seconds(2.5);
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], "https://help.example.com/ticket");
    EXPECT_FALSE(AboutMenu::isContacting);
    ASSERT_TRUE(game->tap("button_CustomerService"));
    ASSERT_EQ(contacts().size(), 3u);
    http->respond(contacts()[2], 200, R"({"csUrl":"file:///etc/passwd"})");
    game->seconds(2.5);
    // Still the one page from before: the file address was dropped, yet the flag clears as it does
    // after a good answer.
    EXPECT_EQ(browser->opened.size(), 1u);
    EXPECT_FALSE(AboutMenu::isContacting);
}

TEST_F(AboutTest, TheSessionIsNotSentOverPlainHttpToAnotherHostAndTheButtonComesBack) {
    game->login("24");
    GlobalValue::serverPath = "http://cs.example.com/";
    openAbout();
    ASSERT_TRUE(game->tap("button_CustomerService"));
    EXPECT_TRUE(contacts().empty());
    // The flag goes up even though nothing was sent, so its fall below cannot depend on an answer
    // arriving.
    EXPECT_TRUE(AboutMenu::isContacting);
    game->seconds(2.5);
    EXPECT_FALSE(AboutMenu::isContacting);
}

} // namespace
