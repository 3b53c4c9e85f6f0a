/*
 * Follows command-line text from parsing to its effect. CommandLine::parse turns arguments into an
 * Options value or an error text, and CommandLine::apply then pushes such a value into Device,
 * Storage and Random. The first two tests look at Options alone; the last one changes process-wide
 * settings, so it resets them before and after.
 */
#include <gtest/gtest.h>

#include "platform/CommandLine.h"
#include "platform/Device.h"
#include "platform/Random.h"
#include "platform/Storage.h"

using namespace platform;

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    CommandLine::Options o;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless", "--frames", "120", "--screenshot=out.png", "--screen", "720x1280",
                                    "--os", "Windows 10", "--data-dir", "/tmp/d", "--seed=42", "--script", "s.txt",
                                    "--server", "http://127.0.0.1:9000"},
                                   o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.screenWidth, 720);
    EXPECT_EQ(o.screenHeight, 1280);
    EXPECT_EQ(o.os, "Windows 10");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.server, "http://127.0.0.1:9000");
    EXPECT_FALSE(o.help);

    // This form takes argc and argv with the program name in slot 0. That name has to be skipped:
    // as an ordinary argument it would be refused like "stray" in the next test.
    const char* argv[] = {"pondaro", "--help"};
    ASSERT_TRUE(CommandLine::parse(2, argv, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_FALSE(o.headless); // a parse starts from the defaults
    EXPECT_NE(CommandLine::usage().find("--screen WxH"), std::string::npos);
}

TEST(CommandLine, WrongArgumentsGiveAClearErrorAndChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        // A fragment of the error text, so the wording around it may change without breaking the
        // case.
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "\"ten\""},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-5"}, "\"-5\""},
        {{"--screen", "640"}, "WxH"},
        {{"--screen", "0x960"}, "--screen"},
        {{"--screen", "640x960x2"}, "--screen"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--os="}, "--os needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"stray"}, "unexpected argument \"stray\""},
    };
    for (auto& c : cases) {
        CommandLine::Options o;
        // A value set beforehand that no case passes in. It must survive a failed parse, also when
        // --frames itself is the bad option.
        o.frames = 7;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(o.frames, 7u);
    }
}

TEST(CommandLine, ApplyPutsTheSettingsInPlace) {
    Device::resetForTests();
    Storage::resetForTests();
    CommandLine::Options o;
    std::string error;
    // Built before apply() redirects the storage directory, since afterwards storageDir() answers
    // this very path.
    const std::string data = Storage::storageDir() + "/data";
    ASSERT_TRUE(
        CommandLine::parse({"--screen", "320x480", "--os", "Mac OS 14", "--data-dir", data, "--seed", "5"}, o, error));
    CommandLine::apply(o);
    EXPECT_EQ(Device::screenWidth(), 320);
    EXPECT_EQ(Device::osDescription(), "Mac OS 14");
    EXPECT_EQ(Storage::storageDir(), data);
    EXPECT_EQ(Random::currentSeed(), 5u);
    // Without these resets the 320x480 screen and seed 5 would carry over into later tests of the
    // same process.
    Device::resetForTests();
    Storage::resetForTests();
    Random::resetForTests();
}
