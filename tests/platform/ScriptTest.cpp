/*
 * Checks the text format of input scripts: one event a line, made of a frame number, an event name
 * and its arguments, with # starting a comment. Script::parse turns the text into a list of
 * events, or returns an empty result and an error that starts with the file name and line.
 * Script::load does the same for a file on disk. The tests compare parsed fields for good scripts
 * and messages for bad ones.
 */
#include <gtest/gtest.h>

#include "platform/AppEvents.h"
#include "platform/Script.h"
#include "platform/Storage.h"

using namespace platform;

TEST(Script, ReadsEveryEventKindInFrameOrder) {
    std::string error;
    auto s = Script::parse("# start a level\n"
                           "\n"
                           "10 tap 320 480   # the play button\n"
                           "  12 down 100.5 -3\n"
                           "12 move 110 +20\n"
                           "12 up 120 30\n"
                           "30 key BACK\n"
                           "31 key escape\n"
                           "40 deactivate\n"
                           "41 activate\n"
                           "50 quit\n"
                           "50 shot after-quit.png\n",
                           "play.txt", &error);
    ASSERT_TRUE(s) << error;
    // The comment line and the blank line give no event, which leaves ten.
    ASSERT_EQ(s->events().size(), 10u);
    EXPECT_EQ(s->fileName(), "play.txt");
    const auto& e = s->events();
    EXPECT_EQ(e[0].frame, 10u);
    EXPECT_EQ(e[0].kind, Script::Kind::Tap);
    EXPECT_EQ(e[0].x, 320);
    // Lines are counted from 1 in the source text, including the comment and the blank line above
    // the tap.
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[1].x, 100.5);
    EXPECT_EQ(e[1].y, -3);
    // A leading plus sign is accepted, and indentation before the frame number on the line above
    // makes no difference.
    EXPECT_EQ(e[2].y, 20);
    EXPECT_EQ(e[4].keyCode, AppEvents::KEY_BACK);
    // The script has this key in lower case and BACK in capitals; both are recognised.
    EXPECT_EQ(e[5].keyCode, AppEvents::KEY_ESCAPE);
    EXPECT_EQ(e[6].kind, Script::Kind::Deactivate);
    EXPECT_EQ(e[8].kind, Script::Kind::Quit);
    EXPECT_EQ(e[9].kind, Script::Kind::Shot);
    EXPECT_EQ(e[9].file, "after-quit.png");
    // Several events may share a frame: quit and shot are both at 50, and the shot after the quit
    // is kept.
    EXPECT_EQ(s->lastFrame(), 50u);

    // Gives the events of exactly that frame in script order, so down comes before move and up. A
    // frame between two events, such as 11, gives an empty list.
    auto at12 = s->eventsAt(12);
    ASSERT_EQ(at12.size(), 3u);
    EXPECT_EQ(at12[0].kind, Script::Kind::Down);
    EXPECT_EQ(at12[2].kind, Script::Kind::Up);
    EXPECT_TRUE(s->eventsAt(11).empty());
}

TEST(Script, AWaitKeepsWhatItWaitsForAndItsBound) {
    std::string error;
    auto s = Script::parse("5 wait menu regionNavigation/regionMenu\n6 wait dialog introMenu/Intro 30\n"
                           "7 wait message Cool!\n",
                           "w.txt", &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events().size(), 3u);
    const auto& e = s->events();
    EXPECT_EQ(e[0].kind, Script::Kind::Wait);
    EXPECT_EQ(e[0].waitFor, "menu");
    EXPECT_EQ(e[0].id, "regionNavigation/regionMenu");
    // The first line has no number after the id, so the default bound applies; the second ends in
    // 30, which replaces it.
    EXPECT_EQ(e[0].waitBound, Script::DEFAULT_WAIT_FRAMES);
    EXPECT_EQ(e[1].waitFor, "dialog");
    EXPECT_EQ(e[1].waitBound, 30u);
    EXPECT_EQ(e[2].waitFor, "message");
    EXPECT_EQ(e[2].id, "Cool!");
}

// A cheat's code keeps its words (the arguments too), blanks between them made single.
TEST(Script, ACheatKeepsItsCodeAndArguments) {
    std::string error;
    auto s = Script::parse("5 cheat win\n6 cheat cash   0 # broke\n7 cheat menu\tslotMachine/slotMachine\n", "c.txt",
                           &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events().size(), 3u);
    EXPECT_EQ(s->events()[0].kind, Script::Kind::Cheat);
    EXPECT_EQ(s->events()[0].code, "win");
    // Three blanks become one and the comment after # is dropped, so "cash   0 # broke" is kept as
    // "cash 0". The tab in the next line also becomes a single space.
    EXPECT_EQ(s->events()[1].code, "cash 0");
    EXPECT_EQ(s->events()[2].code, "menu slotMachine/slotMachine");
}

TEST(Script, AMalformedLineNamesFileAndLine) {
    // The cases cover wrong word counts, unknown names and values out of range. Frames may repeat
    // but not go back, so 8 after 9 is refused. 1e999 is too large for a double and is refused
    // like nan. In "5 cheat # win" the comment goes first, which leaves no code. A wait bound must
    // lie between 1 and 1000000, so 0 and 1000001 are the nearest values outside.
    struct Case {
        const char* text;
        // Only the beginning of the expected message, so a case can leave out the rest of a long
        // one.
        const char* error;
    } cases[] = {
        {"x tap 1 2", "s.txt:1: \"x\" is not a frame number"},
        {"-1 tap 1 2", "s.txt:1: \"-1\" is not a frame number"},
        {"# ok\n5", "s.txt:2: an event is missing"},
        {"5 jump", "s.txt:1: unknown event \"jump\""},
        {"5 tap 1", "s.txt:1: tap needs two coordinates"},
        {"5 tap 1 2 3", "s.txt:1: tap needs two coordinates"},
        {"5 move 1 nan", "s.txt:1: \"nan\" is not a coordinate"},
        {"5 up 1e999 0", "s.txt:1: \"1e999\" is not a coordinate"},
        {"5 key", "s.txt:1: key needs one key name"},
        {"5 key WARP", "s.txt:1: unknown key \"WARP\""},
        {"5 quit now", "s.txt:1: quit takes nothing after it"},
        {"5 shot", "s.txt:1: shot needs one file name"},
        {"5 shot a b.png", "s.txt:1: shot needs one file name"},
        {"9 tap 1 2\n8 tap 1 2", "s.txt:2: frame 8 comes before frame 9"},
        {"5 cheat", "s.txt:1: cheat needs a cheat code"},
        {"5 cheat # win", "s.txt:1: cheat needs a cheat code"},
        {"5 wait", "s.txt:1: wait needs menu ID, dialog NAME or message WORD"},
        {"5 wait menu", "s.txt:1: wait needs menu ID"},
        {"5 wait screen title", "s.txt:1: wait needs menu ID"},
        {"5 wait menu a 10 more", "s.txt:1: wait needs menu ID"},
        {"5 wait dialog a 0", "s.txt:1: \"0\" is not a number of frames (1 to 1000000)"},
        {"5 wait dialog a 1000001", "s.txt:1: \"1000001\" is not a number of frames"},
        {"5 wait message Cool! soon", "s.txt:1: \"soon\" is not a number of frames"},
    };
    for (auto& c : cases) {
        // Declared anew for each case, so a message left by the previous one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(Script::parse(c.text, "s.txt", &error)) << c.text;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(Script, LoadsAFileAndReportsAMissingOne) {
    Storage::resetForTests();
    const std::string path = Storage::storagePath("run.script");
    // Lines end in \r\n here. The \r must not become part of the word, or "activate" would be an
    // unknown event.
    ASSERT_TRUE(Storage::writeFileAtomic(path, "0 activate\r\n3 tap 1 1\r\n"));
    std::string error;
    auto s = Script::load(path, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->events().size(), 2u);
    EXPECT_FALSE(Script::load(path + ".nope", &error));
    // The message has to name the path that could not be loaded.
    EXPECT_NE(error.find(path + ".nope"), std::string::npos) << error;
    Storage::resetForTests();
}
