/*
 * Takes menu, localisation and tutorial sources through the steps that turn them into game files,
 * and checks both what comes out and what is refused. Most menu tests parse a source from a
 * string, compile it with a small localisation table into pack bytes in memory, and then load
 * those bytes through the framework or hand them to the pack check. The test of the built files
 * instead reads packs from the build folder, so the build has to run first. Faulty sources raise
 * std::runtime_error and the tests look for part of its message, while the pack check returns a
 * list of problems.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "Command.h"
#include "Menus.h"
#include "pellix/display/VffClip.h"
#include "pellix/display/text/TextField.h"
#include "pellix/resource/VffResource.h"
#include "platform/Storage.h"
#include "platform/display/Image.h"

namespace fs = std::filesystem;
using namespace content::menus;

namespace {

const std::string kContent = std::string(PONDARO_TEST_DATA) + "/../../content";

// A table with just two texts. A source that uses another id, such as $Missing in the refusal
// cases, must be rejected, so a new id used in a test has to be added here first.
const char* kLoc = R"(<localization>
  <item id="$OK" English="OK"/>
  <item id="$Play" English="Play"/>
</localization>)";

// Reads the .xml files directly in the menus folder and leaves subfolders out. The order in which
// a directory is listed is unspecified, so callers must not rely on the order of the result.
std::vector<MenuSource> allMenus() {
    std::vector<MenuSource> out;
    for (auto& e : fs::directory_iterator(kContent + "/menus"))
        if (e.path().extension() == ".xml") out.push_back(readMenuSource(e.path().string()));
    return out;
}

// Walks a required path the way the game's menus do: by instance name, one level at a time,
// putting a clip on a frame where the path says "name@F".
std::shared_ptr<platform::DisplayObject> reach(pellix::VffClip& menu, const std::string& path) {
    // Points into the object that the variable below holds. Each lookup through it finishes before
    // the assignment releases the previous object, so the pointer is still valid while it is used.
    pellix::VffClip* clip = &menu;
    std::shared_ptr<platform::DisplayObject> at;
    std::istringstream steps(path);
    for (std::string step; std::getline(steps, step, '/');) {
        // A text or picture is fine as the last step, but it has no parts. If more steps follow
        // one, the path cannot be reached.
        if (!clip) return nullptr;
        // Zero stands for a step without a frame number; frames themselves count from 1.
        int frame = 0;
        // For star@2/late_txt the first step splits into the name star and frame 2, and the name
        // is cut back to star before the lookup.
        if (auto p = step.find('@'); p != std::string::npos) {
            frame = std::stoi(step.substr(p + 1));
            step.resize(p);
        }
        at = clip->getProperty(step);
        if (!at) return nullptr;
        clip = dynamic_cast<pellix::VffClip*>(at.get());
        // The clip must be on its frame before the next step is looked up, because a part that
        // exists on frame 2 alone is not found while the clip shows frame 1.
        if (frame && clip) clip->gotoAndStop(frame);
    }
    return at;
}

// Wraps a body in a menu whose name and pack are fixed, so tests can look up test/menu and build
// inGameMenu. Several requirements go into one string, separated by line breaks.
std::string menuSource(const std::string& require, const std::string& body) {
    return "<menu name=\"test/menu\" pack=\"inGameMenu\"><require>" + require + "</require>" + body + "</menu>";
}

} // namespace

// The files the game loads, under both names, hold every menu of their pack with every name
// the menu's source requires, of the kind it requires.
TEST(MenuPacks, BuiltFilesLoadThroughTheFrameworkWithEveryRequiredName) {
    auto menus = allMenus();
    // Without a lower bound, an empty or wrong menus folder would leave the loops below with
    // nothing to check and the test would pass.
    ASSERT_GE(menus.size(), 39u);
    for (auto& files : packFiles()) {
        // The normal and the weak file of a pack are held to the same menus and the same required
        // names.
        for (const std::string& file : {files.normal, files.weak}) {
            std::string why;
            auto bytes = platform::Storage::readFile(std::string(PONDARO_BINARY_DIR) + "/" + file, &why);
            ASSERT_TRUE(bytes) << file << ": " << why;
            pellix::VffResource res(file);
            ASSERT_TRUE(res.loadFromBytes(file, *bytes, &why)) << file << ": " << why;
            for (auto& m : menus) {
                if (!m.inPack(files.pack)) continue;
                ASSERT_TRUE(res.getInstance(m.name)) << file << " lacks " << m.name;
                for (auto& r : m.required) {
                    // Each requirement gets a menu of its own. Walking a path with a frame number
                    // leaves that clip on another frame, and a later path through the same clip
                    // would then start from the wrong one.
                    auto menu = res.getInstance(m.name);
                    auto part = reach(*menu, r.path);
                    ASSERT_TRUE(part) << m.name << ": " << r.path;
                    auto clip = std::dynamic_pointer_cast<pellix::VffClip>(part);
                    // A button is checked just like a clip: it has to be a clip with at least the
                    // required number of frames. That check is an ASSERT because the frame count
                    // is read through the pointer right after it. Kinds without a case need only
                    // be reachable.
                    switch (r.kind) {
                    case Requirement::Kind::Button:
                    case Requirement::Kind::Clip:
                        ASSERT_TRUE(clip) << m.name << ": " << r.path << " is no clip";
                        EXPECT_GE(clip->totalFrames(), r.minFrames) << m.name << ": " << r.path;
                        break;
                    case Requirement::Kind::Text:
                        EXPECT_TRUE(std::dynamic_pointer_cast<pellix::TextField>(part)) << m.name << ": " << r.path;
                        break;
                    case Requirement::Kind::Bitmap:
                        EXPECT_TRUE(std::dynamic_pointer_cast<platform::Image>(part)) << m.name << ": " << r.path;
                        break;
                    default: break;
                    }
                    menu->dispose();
                }
            }
        }
    }
}

TEST(MenuPacks, EveryMenuIdOfTheGameIsMadeOnce) {
    std::set<std::string> names;
    // Inserting a name the set already holds reports false, so the second source of the same menu
    // fails here by name.
    for (auto& m : allMenus()) EXPECT_TRUE(names.insert(m.name).second) << m.name << " is made twice";
    // Ids are compared letter for letter. logionMenu/loginMenu, for instance, has to be spelled
    // the same here and in its source.
    for (const char* id : {"logionMenu/loginMenu", "introMenu/Intro", "outroMenu/Outro_page", "loading/gameLoading",
                           "dialog/ArtDialog", "rewardAnimation/rewardAni", "logo", "inGameMenuBg/powerups"})
        EXPECT_TRUE(names.count(id)) << id;
}

// A button's caption is one object over both frames, so a text the code writes on frame 1 is
// still there after a press and a release.
TEST(MenuCompiler, ButtonCaptionSurvivesThePressedFrame) {
    LocTable loc = LocTable::parse(kLoc, "loc");
    auto src = parseMenuSource(
        menuSource("button button_go\ntext button_go/caption/label_txt",
                   R"(<button name="button_go" x="10" y="10" w="200" h="80" holder="caption" label="$Play"/>)"),
        "test.xml");
    std::string bytes = buildPack("inGameMenu", {src}, loc);
    // The check runs on the same bytes that are loaded below, and an empty list means both
    // required names were found.
    EXPECT_TRUE(checkPack("inGameMenu", bytes, {src}).empty());

    pellix::VffResource res("assets/inGameMenu.vsa");
    ASSERT_TRUE(res.loadFromBytes("inGameMenu.vsa", bytes));
    auto menu = res.getInstance("test/menu");
    auto button = menu->getPropertyAs<pellix::VffClip>("button_go");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->totalFrames(), 2);
    // The holder attribute puts the caption in a clip of that name inside the button, so the text
    // lies two levels down, as label_txt. It starts out as Play, which is what the table gives for
    // $Play.
    auto label = std::dynamic_pointer_cast<pellix::TextField>(reach(*menu, "button_go/caption/label_txt"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Play");
    // Writes a text that differs from the compiled one, so a caption made anew would show itself
    // by reading Play again.
    label->setText("1,234");
    button->gotoAndStop(2);
    button->gotoAndStop(1);
    auto again = std::dynamic_pointer_cast<pellix::TextField>(reach(*menu, "button_go/caption/label_txt"));
    // Compares the pointers, not the texts: after the trip to frame 2 and back it has to be the
    // same object.
    EXPECT_EQ(again, label);
    EXPECT_EQ(again->text(), "1,234");
}

// A text that stays put while the clip plays is one object over the frames, not one a frame:
// each would draw and hold a picture of its own, and a text the code wrote would go at the
// next frame. (Only the last frame, which a layer needs to span the clip, makes it anew.)
TEST(MenuCompiler, StillTextIsOneObjectWhileTheClipPlays) {
    LocTable loc = LocTable::parse(kLoc, "loc");
    // The icon has keys at frames 1, 30 and 60 and moves between them, while the title has a
    // single placement. The clip thus changes as it plays without giving the title a reason to be
    // made again.
    auto src = parseMenuSource(R"(<menu name="test/menu" pack="inGameMenu" frames="60">
        <icon icon="star" x="10" y="10" w="40" h="40" at="1,30,60" ay="0,-12,0"/>
        <text name="title_txt" x="10" y="60" w="300" h="40" text="$OK"/></menu>)",
                               "test.xml");
    pellix::VffResource res("assets/inGameMenu.vsa");
    ASSERT_TRUE(res.loadFromBytes("inGameMenu.vsa", buildPack("inGameMenu", {src}, loc)));
    auto menu = res.getInstance("test/menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->totalFrames(), 60);
    auto title = menu->getPropertyAs<pellix::TextField>("title_txt");
    ASSERT_TRUE(title);
    title->setText("Level 12");
    // Covers an early frame, the icon's middle key, the last frame before the final one, and a
    // jump back to the start. Frame 60 is left out because the title is made anew there.
    for (int frame : {2, 30, 59, 1}) {
        menu->gotoAndStop(frame);
        EXPECT_EQ(menu->getPropertyAs<pellix::TextField>("title_txt"), title) << "frame " << frame;
    }
    EXPECT_EQ(title->text(), "Level 12");
}

// The check names the menu, its source and what is wrong with the required name.
TEST(MenuCompiler, CheckNamesTheMenuAndTheMissingOrWrongName) {
    LocTable loc = LocTable::parse(kLoc, "loc");
    // The title is a plain text, and star is a clip of two frames whose late_txt exists on frame 2
    // alone. The cases ask for a missing name, a wrong kind, too many frames, a part hidden on
    // frame 1, a frame past the end, and a part inside a text.
    const std::string body = R"(<text name="title_txt" w="300" h="40" text="$OK"/>
        <clip name="star" frames="2"><frame n="1"><icon icon="star" w="40" h="40"/></frame>
                                     <frame n="2"><text name="late_txt" w="100" h="30" text="x"/></frame></clip>)";
    struct Case {
        const char* require;
        const char* expected;
    } cases[] = {
        {"button button_close", "required button button_close: there is no 'button_close'"},
        {"clip title_txt", "'title_txt' is not a clip"},
        {"clip star:3", "'star' has 2 frames, not 3"},
        {"text star/late_txt", "there is no 'star/late_txt'"},
        {"text star@3/late_txt", "'star' has no frame 3"},
        {"text title_txt/inner", "'title_txt' is no clip, so it has no part inner"},
    };
    for (auto& c : cases) {
        // The path is just a label here, since the source is passed as text. It has to come back
        // in the message, which is how a problem leads to its file.
        auto src = parseMenuSource(menuSource(c.require, body), "content/menus/test.xml");
        auto problems = checkPack("inGameMenu", buildPack("inGameMenu", {src}, loc), {src});
        // Exactly one problem is expected, so a single wrong requirement must not bring further
        // reports with it. The assertion also guards the reads of the first entry below.
        ASSERT_EQ(problems.size(), 1u) << c.require;
        EXPECT_NE(problems[0].find("menu test/menu (content/menus/test.xml)"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
    // What the frame makes reachable passes.
    auto ok = parseMenuSource(menuSource("text star@2/late_txt\nclip star:2", body), "test.xml");
    // late_txt was refused above when star stood on frame 1; star@2 moves it to the frame that has
    // the text. A request for 2 frames is met by a clip of exactly 2.
    EXPECT_TRUE(checkPack("inGameMenu", buildPack("inGameMenu", {ok}, loc), {ok}).empty());
}

TEST(MenuCompiler, TextThatDoesNotFitItsBoxIsReported) {
    LocTable loc = LocTable::parse(kLoc, "loc");
    auto src = parseMenuSource(
        menuSource("", R"(<text name="tight" w="60" h="30" size="24" text="Much too long for this box"/>)"), "t.xml");
    // A text that is too long does not stop the build: the pack is still compiled, and the check
    // reports the text afterwards. With no names required, the fit is the one thing left to
    // complain about.
    auto problems = checkPack("inGameMenu", buildPack("inGameMenu", {src}, loc), {src});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("text 'tight'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("does not fit its 60 x 30 box"), std::string::npos) << problems[0];
}

TEST(MenuCompiler, BadSourcesAreRefusedNamingTheFileAndTheFault) {
    LocTable loc = LocTable::parse(kLoc, "loc");
    struct Case {
        std::string source;
        const char* expected;
    } cases[] = {
        {menuSource("", "<wobble/>"), "unknown element <wobble>"},
        {menuSource("", R"(<text name="t" w="100" h="30" text="$Missing"/>)"),
         "uses $Missing, which the localisation table lacks"},
        {menuSource("", R"(<icon icon="unicorn" w="40" h="40"/>)"), "unknown icon 'unicorn'"},
        {menuSource("", R"(<panel w="40" h="40" style="plaid"/>)"), "unknown colour style 'plaid'"},
        {menuSource("", R"(<panel name="a.png" w="40" h="40"/><panel name="a.png" w="50" h="40"/>)"),
         "the picture name a.png is given to two different drawings"},
        {menuSource("", R"(<clip frames="2"><frame n="3"/></clip>)"), "lies outside the 2 frames"},
        {menuSource("", R"(<repeat n="0"><panel w="4" h="4"/></repeat>)"), "<repeat> needs n between 1 and 64"},
        {menuSource("", R"(<include file="../secret.xml"/>)"), "must name a file inside the menus folder"},
    };
    for (auto& c : cases) {
        try {
            // Parsing and building share one try block, so a case may be refused by either step.
            // Another kind of exception would not be caught below and would fail the test.
            buildPack("inGameMenu", {parseMenuSource(c.source, "menus/bad.xml")}, loc);
            ADD_FAILURE() << "accepted: " << c.source;
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("menus/bad.xml"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
    // These faults lie in the menu element itself or its requirements, so parsing alone must
    // refuse them, before any pack is built. The last one lacks its closing bracket and is not
    // well-formed XML.
    struct Head {
        std::string source;
        const char* expected;
    } heads[] = {
        {"<menu pack=\"inGameMenu\"/>", "has no name"},
        {"<menu name=\"a/b\" pack=\"elsewhere\"/>", "unknown pack 'elsewhere'"},
        {"<menu name=\"a/b\" pack=\"inGameMenu\"><require>gadget x</require></menu>", "must begin with button"},
        {"<menu name=\"a/b\" pack=\"inGameMenu\"", "cannot be read as XML"},
    };
    for (auto& h : heads) {
        try {
            parseMenuSource(h.source, "menus/bad.xml");
            ADD_FAILURE() << "accepted: " << h.source;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(h.expected), std::string::npos) << e.what();
        }
    }
}

TEST(LocalisationTable, RefusesTablesTheGameCouldNotUse) {
    // An id must begin with $, appear once and have an English text. A French text alone does not
    // do, and neither does an element other than item.
    struct Case {
        const char* xml;
        const char* expected;
    } cases[] = {
        {"<strings/>", "root element must be <localization>"},
        {R"(<localization><item id="OK" English="OK"/></localization>)", "does not begin with $"},
        {R"(<localization><item id="$OK" English="OK"/><item id="$OK" English="Fine"/></localization>)",
         "$OK is given twice"},
        {R"(<localization><item id="$OK" French="D'accord"/></localization>)", "$OK has no English text"},
        {R"(<localization><row id="$OK" English="OK"/></localization>)", "unexpected <row>"},
    };
    for (auto& c : cases) {
        try {
            LocTable::parse(c.xml, "loc_language.xml");
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // The real table goes through the same reader. The two texts below must keep their -n and %2
    // markers, so an edit that drops one fails here.
    LocTable shipped = LocTable::read(kContent + "/text/loc_language.xml");
    EXPECT_EQ(shipped.english("$OK"), "OK");
    EXPECT_NE(shipped.english("$removeEnergy").find("-n"), std::string::npos);
    EXPECT_NE(shipped.english("$firstReward").find("%2"), std::string::npos);
}

// The text step checks the tutorial script against the words the game raises and the texts
// of the table, and writes both files only when they pass.
TEST(TextStep, WritesTheShippedFilesAndRefusesABrokenScript) {
    // The process id keeps runs that happen at the same time apart, and clearing the folder first
    // removes leftovers of an earlier run that had the same id.
    fs::path out = fs::temp_directory_path() / ("g10b-text-" + std::to_string(::getpid()));
    fs::remove_all(out);
    content::CommandContext ctx{kContent, out.string(), {}};
    ASSERT_EQ(content::runText(ctx), 0);
    EXPECT_TRUE(fs::exists(out / "data/loc_language.xml"));
    EXPECT_TRUE(fs::exists(out / "assets/FTUE.xml"));

    // The broken content lives inside the output folder, so the single removal at the end clears
    // it too.
    fs::path bad = out / "bad";
    fs::create_directories(bad / "text");
    // The broken script is paired with the real table, so $OK in a case resolves and the refusal
    // comes from the script.
    fs::copy_file(kContent + "/text/loc_language.xml", bad / "text/loc_language.xml");
    struct Case {
        const char* step;
        const char* expected;
    } cases[] = {
        {"<Type>Board</Type><BoardString>$nowhere</BoardString>", "$nowhere is not in the localisation table"},
        {"<Type>Arrow</Type><Direction>up</Direction>", "cannot point 'up'"},
        {"<Type>Board</Type><Trigger>Sunrise</Trigger><BoardString>$OK</BoardString>",
         "nothing raises the trigger 'Sunrise'"},
        {"<Type>DialogMenu</Type><MenuContent>Cats</MenuContent>", "no page 'Cats'"},
        {"<Type>Banner</Type>", "unknown step type 'Banner'"},
    };
    for (auto& c : cases) {
        // Puts the step into the smallest script around it, one level with one tutorial entry, so
        // the step is the one thing that changes from case to case.
        std::string script = std::string("<FTUES><LEVEL><Name>1</Name><FTUE>") + c.step + "</FTUE></LEVEL></FTUES>";
        ASSERT_TRUE(platform::Storage::writeFileAtomic((bad / "text/FTUE.xml").string(), script));
        content::CommandContext badCtx{bad.string(), (out / "badout").string(), {}};
        try {
            content::runText(badCtx);
            ADD_FAILURE() << "accepted: " << c.step;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // A refused script must leave no output behind. The cases share this folder, so a file
        // written by one of them would make the later cases fail as well.
        EXPECT_FALSE(fs::exists(out / "badout/assets/FTUE.xml"));
    }
    fs::remove_all(out);
}
