/*
 * Checks which addresses reach a browser and how the system browser is started. The first test
 * puts a recording browser behind Browser::openUrl and resets that shared instance before and
 * after. The second runs a small script as the opener and reads back the arguments it received.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Browser.h"
#include "platform/MainLoop.h"
#include "platform/RecordingBrowser.h"
#include "platform/Storage.h"
#include "platform/SystemBrowser.h"

using namespace platform;

TEST(Browser, OpensOnlyHttpAndHttpsAddresses) {
    Browser::resetForTests();
    auto rec = std::make_shared<RecordingBrowser>();
    Browser::setInstance(rec);
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://support.example.com/help?id=1&x=2", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"http://exa mple.com", false},
        {"https://example.com/\n--new-window", false},
        {"-https://example.com", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(Browser::openUrl(c.url), c.opens) << c.url;
    // Accepted addresses arrive in order and unchanged, upper case included; refused ones never
    // reach the browser.
    EXPECT_EQ(rec->opened, (std::vector<std::string>{"https://support.example.com/help?id=1&x=2",
                                                     "http://127.0.0.1:8080/", "HTTPS://EXAMPLE.COM"}));
    Browser::resetForTests();
}

TEST(Browser, TheSystemBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
    Storage::resetForTests();
    const std::string dir = Storage::storageDir();
    const std::string out = dir + "/args.txt";
    const std::string fake = dir + "/fake-open";
    {
        std::ofstream f(fake);
        // Writes the argument count and each argument followed by a bar. The rename at the end
        // matters: the test waits for the file to exist and could otherwise read it half written.
        f << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out << ".part'\nmv '" << out << ".part' '" << out << "'\n";
    }
    ::chmod(fake.c_str(), 0755);
    // A shell would split this at & and ; and run the touch and id commands. Passed directly, it
    // stays one argument and no "pwned" file appears.
    const std::string url = "https://example.com/a?b=1&c=$(touch " + dir + "/pwned);d=`id`";
    {
        SystemBrowser browser(fake);
        ASSERT_TRUE(browser.open(url));
        // The script runs on its own after open() returns, so the wait needs the real clock.
        MainLoop loop(std::make_shared<SystemClock>());
        loop.runUntil([&] { return Storage::exists(out); }, 10000);
    }
    EXPECT_EQ(Storage::readFile(out), "1|" + url + "|");
    EXPECT_FALSE(Storage::exists(dir + "/pwned"));
    EXPECT_FALSE(SystemBrowser(dir + "/not-there").open("https://example.com"));
    Storage::resetForTests();
}
