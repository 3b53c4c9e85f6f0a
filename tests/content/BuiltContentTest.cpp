// The content the build made, read back through the framework the game uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "../pellix/CoreTestSupport.h"
#include "Manifest.h"
#include "pellix/display/Animation.h"
#include "pellix/event/ResourceEvent.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ImageResource.h"
#include "pellix/resource/ResourceManager.h"
#include "platform/Xml.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/Image.h"

namespace fs = std::filesystem;

namespace {

// Built files come from the build tree, while the lists of required names come from the source
// tree. A picture the build dropped is therefore still on the list and shows up as missing.
const std::string kBuild = PONDARO_BINARY_DIR;
const std::string kContent = std::string(PONDARO_SOURCE_DIR) + "/content";

// Turns the empty result of a failed read into an exception that carries the reason. GoogleTest
// reports an exception leaving a test body as a failure of that test, so callers can use the
// returned bytes without checking.
std::string readFile(const std::string& path) {
    std::string why;
    auto t = platform::Storage::readFile(path, &why);
    if (!t) throw std::runtime_error(why);
    return *t;
}

std::vector<std::string> required(const std::string& list) {
    return content::readNameList(kContent + "/required/" + list);
}

// Parses the pack from bytes already in memory, so no load events and no main loop are involved.
// The check is an EXPECT because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. The pack is handed back even after a failed check.
std::unique_ptr<pellix::AnimationResource> animations(const std::string& file) {
    auto r = std::make_unique<pellix::AnimationResource>(file);
    std::string why;
    EXPECT_TRUE(r->loadFromBytes(file, readFile(kBuild + "/" + file), &why)) << why;
    return r;
}

// Makes the event-driven load look synchronous: it starts the load, then runs the main loop until
// one of the two events arrives. The listeners go on before load(), so an event raised during that
// call is not missed. A load that reports nothing within the limit leaves both flags false and
// counts as a failure too.
bool loadImage(pellix::ImageResource& r) {
    bool done = false, failed = false;
    r.addEventListener(pellix::ResourceEvent::LOAD_COMPLETE, [&](platform::Event&) { done = true; });
    r.addEventListener(pellix::ResourceEvent::LOAD_ERROR, [&](platform::Event&) { failed = true; });
    r.load();
    // Waiting for either flag lets a failed load end the wait at once instead of using up the
    // whole 5000.
    platform::MainLoop::instance().runUntil([&] { return done || failed; }, 5000);
    return done && !failed;
}

} // namespace

// Runs each test between two framework resets, so shared state from one test does not reach the
// next. The application folder is set after the reset, where the reset cannot undo it; resource
// names such as assets/BasicImageResource.xml are relative and count on it.
class BuiltContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetAll();
        platform::Storage::setApplicationDir(kBuild);
    }
    void TearDown() override { core::resetAll(); }
};

TEST_F(BuiltContentTest, EveryAnimationTheGameAsksForIsInItsPack) {
    // Both bird packs are held to one list, so a bird added to BirdAnimation.txt must be in the
    // full pack and in the reduced one.
    struct Case {
        const char* file;
        const char* list;
    } cases[] = {
        {"assets/InGame/BallAnimation.ani", "BallAnimation.txt"},
        {"assets/InGame/BallAnimation2.ani", "BallAnimation2.txt"},
        {"assets/InGame/BirdAnimation.ani", "BirdAnimation.txt"},
        {"assets/InGame/BirdAnimation256.ani", "BirdAnimation.txt"},
    };
    for (const auto& c : cases) {
        auto pack = animations(c.file);
        for (const auto& name : required(c.list)) {
            std::shared_ptr<pellix::Animation> a;
            // The assertion has to stop the test here: if getInstance throws, the pointer is still
            // null and the next line would dereference it.
            ASSERT_NO_THROW(a = pack->getInstance(name)) << c.file << ": " << name;
            // Frame 0 is read just below as the reference size, so an animation with no frames
            // must end the test first.
            ASSERT_GE(a->numFrames(), 1) << name;
            // The game centres animations by their size, so every frame has the first one's size.
            auto first = a->getFrameTexture(0);
            // Frame 0 is the reference, so comparison starts at 1 and an animation of a single
            // frame passes without entering the loop.
            for (int f = 1; f < a->numFrames(); ++f) {
                EXPECT_EQ(a->getFrameTexture(f)->width(), first->width()) << name << " frame " << f;
                EXPECT_EQ(a->getFrameTexture(f)->height(), first->height()) << name << " frame " << f;
            }
            a->remove();
        }
    }
}

// Frames count from 0, so stepping up to aim frame 58 takes 59 frames and the storm's frame 3
// takes four. These counts are lower bounds and leave room for more frames, except guide_dot,
// which must have exactly 6.
TEST_F(BuiltContentTest, FramesThatCodeStepsThroughExist) {
    auto balls = animations("assets/InGame/BallAnimation.ani");
    // Aim frames 0 to 58 and the resting frame 30; a colour frame per bubble colour; the vine's
    // five growth frames; the storm's frames 0 to 3.
    EXPECT_GE(balls->getInstance("Monkey")->numFrames(), 59);
    EXPECT_EQ(balls->getInstance("guide_dot")->numFrames(), 6);
    EXPECT_GE(balls->getInstance("ball_vine")->numFrames(), 5);
    EXPECT_GE(balls->getInstance("poacherAnim")->numFrames(), 2);
    auto hazards = animations("assets/InGame/BallAnimation2.ani");
    EXPECT_GE(hazards->getInstance("clouds")->numFrames(), 4);
}

// Two widths are compared. The texture's width is its pixel count and must be exactly half in the
// reduced pack; the animation's own width is the size it is drawn at and must stay the same within
// 1. A frame 100 pixels wide thus pairs with one of 50 that still reports about 100 when drawn.
TEST_F(BuiltContentTest, ReducedBirdsAreHalfTheArtDrawnAtTheSameSize) {
    auto normal = animations("assets/InGame/BirdAnimation.ani");
    auto weak = animations("assets/InGame/BirdAnimation256.ani");
    for (const char* name : {"hummingbird_idle", "hummingbird_2x_fly_left", "hummingbird_splitter_outof_right"}) {
        auto a = normal->getInstance(name), b = weak->getInstance(name);
        EXPECT_EQ(b->getFrameTexture(0)->width() * 2, a->getFrameTexture(0)->width()) << name;
        EXPECT_NEAR(b->width(), a->width(), 1.0) << name;
        EXPECT_NEAR(b->height(), a->height(), 1.0) << name;
    }
}

TEST_F(BuiltContentTest, ImageAtlasesHoldTheirPictures) {
    struct Case {
        std::string file, list;
    };
    std::vector<Case> cases = {
        {"assets/BasicImageResource.xml", "basicImageResource.txt"},
        {"assets/RegionMap/regionMap.xml", "regionMap.txt"},
        {"assets/SlotMachineItems/slotMachineItems.xml", "slotMachineItems.txt"},
    };
    for (const auto& c : cases) {
        pellix::ImageResource atlas(c.file);
        ASSERT_TRUE(loadImage(atlas)) << c.file;
        // An EXPECT, unlike the load check above it, lets the loop go on, so one run reports every
        // name an atlas lacks.
        for (const auto& name : required(c.list)) EXPECT_NE(atlas.getResource(name), nullptr) << c.file << ": " << name;
    }
    // Slot symbols are drawn 70 x 70.
    pellix::ImageResource slot("assets/SlotMachineItems/slotMachineItems.xml");
    // The atlases of the loop ended with their iterations, so the slot atlas is loaded anew for
    // the size check.
    ASSERT_TRUE(loadImage(slot));
    auto monkey = slot.getResource("Bubble_monkey.png");
    ASSERT_NE(monkey, nullptr);
    EXPECT_EQ(monkey->width(), 70);
    EXPECT_EQ(monkey->height(), 70);
}

TEST_F(BuiltContentTest, EveryRegionHasABackgroundAndAReducedOne) {
    for (const auto& name : required("RegionBackgrounds.txt"))
        for (const std::string suffix : {"", "256"}) {
            // The suffix goes into the file name and into the picture name alike. For a region
            // called X, X.xml must hold a picture X that is 640 wide, and X256.xml a picture X256
            // that is 320 wide.
            pellix::ImageResource atlas("assets/RegionMap/" + name + suffix + ".xml");
            ASSERT_TRUE(loadImage(atlas)) << name << suffix;
            auto picture = atlas.getResource(name + suffix);
            ASSERT_NE(picture, nullptr) << name << suffix;
            EXPECT_EQ(picture->width(), suffix.empty() ? 640 : 320);
        }
}

// Every picture the served promotions name is in the build, as a plain picture that fits the
// promotion dialog's picture area (518 x 369), where it is shown at its own size.
TEST_F(BuiltContentTest, EveryServedPromotionPictureIsBuiltAndFitsTheDialog) {
    const auto served = nlohmann::json::parse(readFile(std::string(PONDARO_SOURCE_DIR) + "/server/runtime_data.json"));
    int pictures = 0;
    for (const char* key : {"MOBILE_PROMOTION", "MOBILE_PROMOTION_PREVIEW"}) {
        // Each promotion is JSON text stored as a string inside the outer JSON document, so it
        // needs a parse of its own. Both get and parse throw when the value is not a string or not
        // JSON, which fails the test.
        const auto record = nlohmann::json::parse(served["runtimeData"][key].get<std::string>());
        for (const char* which : {"imageHigh", "imageLow"}) {
            // The size checks below carry no message of their own; the trace adds the record and
            // the key to whatever fails in this round.
            SCOPED_TRACE(std::string(key) + " " + which);
            // A key the record lacks yields the default instead of an exception, and the next line
            // then refuses it.
            const std::string address = record.value(which, "");
            ASSERT_FALSE(address.empty());
            platform::Bitmap picture = platform::BitmapIO::load(kBuild + "/" + address);
            // The lower bounds are exclusive and the upper ones inclusive: a picture of 518 x 369
            // just fits, while one 400 wide is too small.
            EXPECT_GT(picture.width, 400);
            EXPECT_LE(picture.width, 518);
            EXPECT_GT(picture.height, 280);
            EXPECT_LE(picture.height, 369);
            ++pictures;
        }
    }
    // Two records with two pictures each make 4, so the test cannot pass with a round left out.
    EXPECT_EQ(pictures, 4);
}

// A font is a descriptor laid over a page of glyphs, and the page is frame 0 of an animation in
// the ball pack. ComboFont1 and ComboFont2 share one page, so a change to the comboFont art has to
// suit both descriptors.
TEST_F(BuiltContentTest, BitmapFontsFitTheFirstFrameOfTheirGlyphAnimations) {
    auto balls = animations("assets/InGame/BallAnimation.ani");
    struct Case {
        const char* descriptor;
        const char* glyphs;
    } cases[] = {
        {"assets/ComboFont1.xml", "comboFont"},
        {"assets/ComboFont2.xml", "comboFont"},
        {"assets/TikiFont.xml", "TikiFont"},
        {"assets/CounterFont.xml", "counterFont"},
    };
    for (const auto& c : cases) {
        auto page = balls->getInstance(c.glyphs)->getFrameTexture(0);
        // The constructor refuses a character outside the page.
        std::unique_ptr<platform::BitmapFont> font;
        ASSERT_NO_THROW(
            font = std::make_unique<platform::BitmapFont>(page, readFile(kBuild + "/" + c.descriptor), c.descriptor))
            << c.descriptor;
        // The sample takes the digits, some signs and both ends of each letter range, and it
        // includes the space, which needs a glyph entry as well. These characters are all ASCII,
        // so the cast from char cannot turn a negative value into a huge code.
        for (char ch : std::string("0123456789+x AZaz!?"))
            EXPECT_NE(font->glyph(std::uint32_t(ch)), nullptr) << c.descriptor << " '" << ch << "'";
        // Five characters must measure wider than one. A descriptor whose advances were all zero
        // would pass the glyph checks but give equal widths here.
        EXPECT_GT(font->measure("12345", 1.0), font->measure("1", 1.0));
    }
}

TEST_F(BuiltContentTest, TheSoundTableNamesEveryIdAndAWaveFileForEach) {
    std::string why;
    auto doc = platform::XmlDocument::parse(readFile(kBuild + "/assets/soundConfig.xml"), "soundConfig.xml", &why);
    ASSERT_TRUE(doc) << why;
    std::set<std::string> ids;
    for (auto item : doc->root().children("item")) {
        // The set folds repeated ids into one, so the count at the end is of distinct ids, not of
        // items.
        ids.insert(item.attribute("id").value());
        const std::string path = item.attribute("sourcePath").value();
        // A search for the last match that may start no later than position 0 is a starts-with
        // test: it gives 0 for a match and npos otherwise.
        ASSERT_EQ(path.rfind("assets/sfx/", 0), 0u) << path;
        const std::string bytes = readFile(kBuild + "/" + path);
        // The size is asserted before the header is read, because substr(8, 4) throws on a string
        // shorter than 8 bytes.
        ASSERT_GT(bytes.size(), 44u + 100u) << path;
        // A wave file opens with RIFF in bytes 0 to 3, then a four-byte size, then WAVE in bytes 8
        // to 11, which is why the second check starts at 8.
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << path;
        EXPECT_EQ(bytes.substr(8, 4), "WAVE") << path;
    }
    // This looks in one direction only: a required id must be in the table, but an extra id in the
    // table passes here and shows up in the count below.
    for (const auto& id : required("sounds.txt")) EXPECT_TRUE(ids.count(id)) << id;
    EXPECT_EQ(ids.size(), 69u);
}

TEST_F(BuiltContentTest, TheCommonSceneLoadsItsNineteenResources) {
    // The files of the other content packs (menus, tutorial, levels) come with their own steps.
    const char* files[] = {"assets/BasicImageResource.xml",
                           "assets/shared256.vsa",
                           "assets/logoMonkey256.vsa",
                           "assets/soundConfig.xml",
                           "data/levels_1_to_100.json",
                           "assets/RegionMap/regionMap.xml",
                           "assets/SlotMachineItems/slotMachineItems.xml",
                           "assets/slotMachineRewardAnimation256.vsa",
                           "assets/outGameMenus.vsa",
                           "assets/InGame/BirdAnimation256.ani",
                           "assets/InGame/BallAnimation.ani",
                           "assets/inGame256.vsa",
                           "assets/InGame/BallAnimation2.ani",
                           "data/game_hopper.json",
                           "assets/FTUE.xml",
                           "assets/ComboFont1.xml",
                           "assets/ComboFont2.xml",
                           "assets/TikiFont.xml",
                           "assets/CounterFont.xml"};
    // Gathers all missing names before deciding, so the skip message gives the whole list. The
    // skip returns from the test, and nothing below runs against a partial build.
    std::string missing;
    for (const char* f : files)
        if (!fs::exists(kBuild + "/" + f)) missing += std::string(missing.empty() ? "" : ", ") + f;
    if (!missing.empty()) GTEST_SKIP() << "not built yet: " << missing;

    auto root = core::makeRoot();
    // The flag is set before the scene starts loading, so that the choice of files can follow it.
    // The list above accordingly asks for reduced files such as BirdAnimation256.ani.
    root->isWeakDevice = true; // as the start-up marks every device
    pellix::ResourceManager manager;
    core::Recorder rec;
    // Listening begins before the load is started; an event raised earlier than this would be
    // missing from the counts.
    rec.listenAll(manager);
    manager.loadSceneResources("gameLoadingAndMask");
    // A bound for a loaded machine, not a speed check.
    platform::MainLoop::instance().runUntil([&] { return !manager.isLoading(); }, 120000);
    EXPECT_EQ(rec.count(pellix::ResourceEvent::LOAD_ERROR), 0u) << (rec.errors.empty() ? "" : rec.errors[0]);
    ASSERT_EQ(rec.count(pellix::ResourceEvent::ALL_LOAD_COMPLETE), 1u);
    const char* ids[] = {"basicImageResource",
                         "sharedMenus_vff",
                         "monkeyLogo_vff",
                         "sound_xml",
                         "level_json",
                         "regionMap",
                         "slotMachineItems",
                         "slotMachineRewardAnimation_vff",
                         "outGameMenus_vff",
                         "BirdAnimation",
                         "BallAnimation",
                         "inGameMenu_vff",
                         "BallAnimation2",
                         "game_hopper",
                         "FTUE",
                         "ComboFont1",
                         "ComboFont2",
                         "TikiFont",
                         "CounterFont"};
    // Completion events alone do not show which resources arrived, so each one is also looked up
    // by its id and asked whether it loaded.
    for (const char* id : ids) {
        auto r = manager.getReferenceByID(id, false);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_TRUE(r->loaded) << id;
    }
    // Takes one picture and one animation out of the loaded resources, to show that they can be
    // used and are not just marked as loaded.
    auto masks = manager.getReferenceAs<pellix::ImageResource>("basicImageResource", false);
    EXPECT_NE(masks->getResource("BlackMask.png"), nullptr);
    auto balls = manager.getReferenceAs<pellix::AnimationResource>("BallAnimation", false);
    EXPECT_NO_THROW(balls->getInstance("ball_pink"));
}

// The application's data folder holds what the game reads and nothing the build used on the way.
TEST(BuiltDataFolderTest, HoldsNoTemporaryFiles) {
    // The iterator does not descend into subfolders, so just the top level of the data folder is
    // looked at. It throws if the folder does not exist, which fails the test as well.
    for (const auto& e : std::filesystem::directory_iterator(kBuild + "/data")) {
        const std::string name = e.path().filename().string();
        // The length test keeps the subtraction from wrapping around on short names. For
        // levels.json.tmp, 15 characters long, the last four start at 11 and match.
        EXPECT_FALSE(name.size() > 4 && name.substr(name.size() - 4) == ".tmp") << name;
    }
}
