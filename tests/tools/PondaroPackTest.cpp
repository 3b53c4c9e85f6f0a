/*
 * Builds small source folders at run time, packs them with ContainerPacker and checks the bytes by
 * loading them through AnimationResource and VffResource or by describing them with
 * ContainerInspector. SourceDir writes the pictures and XML below the test storage folder, and
 * pack() turns the path of one XML file into container bytes or an error. A parameterised suite
 * feeds in sources that must be refused, the atlas packer is tested directly on bitmaps, and the
 * last test drives the pondaro-pack program through a shell. The storage, debug and juggler state
 * is reached through static calls, so the fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "pellix/debug/Debug.h"
#include "pellix/display/Animation.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ContainerAtlasPacker.h"
#include "pellix/resource/ContainerInspector.h"
#include "pellix/resource/ContainerPacker.h"
#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/VffResource.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/Juggler.h"
#include "platform/display/TextureAtlas.h"

namespace fs = std::filesystem;
using pellix::ContainerAtlasPacker;
using pellix::ContainerPacker;

namespace {

// A source folder made at test time: PNG pictures and the source XML.
class SourceDir {
public:
    // The storage is reset before its folder is asked for, so dir_ is built from the state after
    // the reset. Constructing a second SourceDir in one test would reset the storage under the
    // first.
    SourceDir() {
        platform::Storage::resetForTests();
        dir_ = platform::Storage::storageDir() + "/src";
        fs::create_directories(dir_);
    }
    // The picture is one solid colour, given as alpha, red, green, blue. Parent folders are made
    // on the way, so rel may name a subfolder such as "ball/b0.png".
    void picture(const std::string& rel, int w, int h, uint32_t argb) {
        fs::create_directories(fs::path(dir_ + "/" + rel).parent_path());
        platform::BitmapIO::savePNG(platform::Bitmap(w, h, argb), dir_ + "/" + rel);
    }
    // Writing a name a second time replaces the file, which the required-names list in the last
    // test depends on.
    std::string source(const std::string& name, const std::string& xml) {
        std::ofstream(dir_ + "/" + name) << xml;
        return dir_ + "/" + name;
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// Passing error says that the caller may expect a refusal: the reason is handed back and a failed
// pack does not fail the test here. Without it, a failure is reported at once with the packer's
// reason. A failed pack returns an empty string, whatever the packer had already put into out.
std::string pack(const std::string& path, std::string* error = nullptr, ContainerPacker::Options o = {}) {
    std::string out, why;
    bool ok = ContainerPacker(o).packFile(path, out, &why);
    if (error) *error = why;
    EXPECT_TRUE(ok || error) << why;
    return ok ? out : std::string();
}

} // namespace

// The member src is constructed before SetUp runs, so the storage reset in its constructor comes
// before the other two resets. GoogleTest makes a new fixture object for each test, hence also a
// new source folder.
class PondaroPack : public ::testing::Test {
protected:
    void SetUp() override {
        pellix::Debug::resetForTests();
        platform::Juggler::resetForTests();
    }
    SourceDir src;
};

TEST_F(PondaroPack, AnimationsLoadWithTheirFrameTimes) {
    src.picture("ball/b0.png", 20, 20, 0xFF0000FF);
    src.picture("ball/b1.png", 21, 20, 0xFF00FF00);
    for (int i = 0; i < 3; ++i) src.picture("pop/p" + std::to_string(i) + ".png", 16, 16, 0xFFFF0000 + i);
    // A frame lasts from the previous frame's number to its own, divided by the rate. Here the
    // numbers are 1, 3, 4 and 6, the third being filled in as one after 3, so the checked
    // durations are 2/24, 1/24 and 2/24. The last frame uses "texture" to name a picture that an
    // earlier frame brought in with "image".
    auto path = src.source("balls.xml", R"(<animations frameRate="24">
        <animation name="ball_blue" scaleX="2">
          <frame number="1" image="ball/b0.png"/><frame number="3" image="ball/b1.png"/>
          <frame image="ball/b0.png"/><frame number="6" texture="ball/b1.png"/>
        </animation>
        <animation name="pop" frameRate="12"><frames dir="pop" first="2" step="2"/></animation>
      </animations>)");
    std::string bytes = pack(path);
    pellix::AnimationResource r("assets/balls.ani");
    std::string err;
    ASSERT_TRUE(r.loadFromBytes("balls.ani", bytes, &err)) << err;
    auto blue = r.getAnimationData("ball_blue");
    ASSERT_EQ(blue->durations.size(), 4u);
    EXPECT_DOUBLE_EQ(blue->durations[1], 2.0 / 24);
    EXPECT_DOUBLE_EQ(blue->durations[2], 1.0 / 24);
    EXPECT_DOUBLE_EQ(blue->durations[3], 2.0 / 24);
    EXPECT_EQ(blue->scaleX, 2);
    EXPECT_EQ(blue->textures[0], blue->textures[2]); // one picture, packed once
    auto pop = r.getAnimationData("pop");
    // The three files in the folder get the numbers 2, 4 and 6 from first="2" and step="2". The
    // first frame counts from 0, so it lasts 2/12 like the others, and the animation's own rate of
    // 12 is used instead of the 24 on the root.
    ASSERT_EQ(pop->durations.size(), 3u);
    EXPECT_DOUBLE_EQ(pop->durations[0], 2.0 / 12);
    EXPECT_DOUBLE_EQ(pop->durations[1], 2.0 / 12);
    EXPECT_EQ(pop->textures[2]->width(), 16);
    // The pictures' pixels arrive unchanged.
    const auto& region = blue->textures[1]->region();
    // The texture is a region of a shared atlas page, so the read starts at the region's corner;
    // at 0,0 it could hit another picture.
    auto texel = blue->textures[1]->readPixels(int(region.x), int(region.y), 1, 1);
    ASSERT_TRUE(texel && !texel->empty());
    EXPECT_EQ(texel->pixel(0, 0), 0xFF00FF00u);
}

TEST_F(PondaroPack, TimelinesGetEveryPlacementAttribute) {
    src.picture("pics/BlackMask.png", 64, 32, 0xFF123456);
    src.picture("pics/buttons/up.png", 30, 30, 0xFF654321);
    src.picture("other/down-file.png", 30, 30, 0xFFAAAAAA);
    // Pictures get their names in two ways: the images folder names them by their path below it,
    // as in "buttons/up.png", while an image element gives a free name to a file elsewhere. The
    // clip also mixes the short form, a bitmap element, with the long form, an element whose type
    // is "bitmap".
    auto path = src.source("menus.xml", R"(<timelines>
        <images dir="pics"/>
        <image name="down.png" file="other/down-file.png"/>
        <clip name="button/close"><layer>
          <keyframe number="1"><bitmap instanceName="buttons/up.png"/></keyframe>
          <keyframe number="2"><element type="bitmap" instanceName="down.png"/></keyframe></layer></clip>
        <clip name="introMenu/Intro">
          <layer><keyframe number="1" label="start">
              <movieclip instanceName="button_close" prototypeName="button/close" x="500" y="20"/>
              <bitmap instanceName="BlackMask.png" alpha="0.5"/></keyframe>
            <keyframe number="10" label="end"/></layer>
        </clip></timelines>)");
    std::string bytes = pack(path);
    pellix::VffResource r("assets/menus.vsa");
    std::string err;
    ASSERT_TRUE(r.loadFromBytes("menus.vsa", bytes, &err)) << err;
    auto intro = r.getInstance("introMenu/Intro");
    ASSERT_TRUE(intro);
    // The empty keyframe at number 10 is what makes the clip ten frames long and carries the "end"
    // label.
    EXPECT_EQ(intro->totalFrames(), 10);
    auto close = intro->getPropertyAs<pellix::VffClip>("button_close");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->x(), 500);
    EXPECT_EQ(close->scaleX(), 1); // filled in: an absent scale would hide it
    // "down.png" is placed only by the second keyframe, so the clip has to be moved there before
    // the lookup.
    close->gotoAndStop(2);
    EXPECT_TRUE(close->getProperty("down.png"));
    auto mask = intro->getProperty("BlackMask.png");
    ASSERT_TRUE(mask);
    EXPECT_FLOAT_EQ(mask->alpha(), 0.5f);
    EXPECT_EQ(intro->getChildIndex(mask.get()), -1); // it sits in a layer
    EXPECT_EQ(intro->labelFrame("end"), 10);
}

// One source that must be refused. The label becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores; expect is a piece of text the error must
// contain.
struct Refusal {
    const char* label;
    const char* xml;
    const char* expect;
};

class PondaroPackRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(PondaroPackRefuses, SourcesTheReaderWouldNotTake) {
    pellix::Debug::resetForTests();
    SourceDir src;
    // These two are the only pictures on disk, so a case that names "c.png" asks for a missing
    // file.
    src.picture("a.png", 4, 4, 0xFFFFFFFF);
    src.picture("b.png", 4, 4, 0xFF000000);
    auto path = src.source("s.xml", GetParam().xml);
    std::string error;
    // Because error is passed, pack() does not report the refusal itself; an accepted source is
    // caught here by its non-empty bytes.
    EXPECT_EQ(pack(path, &error), "");
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expect), std::string::npos) << error;
}

// Each source breaks one rule, so the expected text shows which check refused it. In
// "missingBitmap" the file b.png does exist, but the source declares only a.png, so the declared
// names decide and not the folder. "cycle" goes from a to b and back to a, which a check for
// direct self-reference alone would not find.
INSTANTIATE_TEST_SUITE_P(
    Sources, PondaroPackRefuses,
    ::testing::Values(
        Refusal{
            "rate0",
            R"(<animations><animation name="x" frameRate="0"><frame number="1" image="a.png"/></animation></animations>)",
            "frame rate 0"},
        Refusal{"noRate",
                R"(<animations><animation name="x"><frame number="1" image="a.png"/></animation></animations>)",
                "frame rate"},
        Refusal{
            "descending",
            R"(<animations frameRate="5"><animation name="x"><frame number="3" image="a.png"/><frame number="2" image="b.png"/></animation></animations>)",
            "does not ascend"},
        Refusal{
            "unknownPicture",
            R"(<animations frameRate="5"><animation name="x"><frame number="1" texture="nowhere"/></animation></animations>)",
            "which no frame brings"},
        Refusal{
            "missingFile",
            R"(<animations frameRate="5"><animation name="x"><frame number="1" image="c.png"/></animation></animations>)",
            "c.png"},
        Refusal{
            "outsidePath",
            R"(<animations frameRate="5"><animation name="x"><frame number="1" image="../a.png"/></animation></animations>)",
            "inside the source's folder"},
        Refusal{
            "selfClip",
            R"(<timelines><clip name="a"><layer><keyframe number="1"><movieclip instanceName="m" prototypeName="a"/></keyframe></layer></clip></timelines>)",
            "contains itself"},
        Refusal{
            "cycle",
            R"(<timelines><clip name="a"><layer><keyframe number="1"><movieclip instanceName="m" prototypeName="b"/></keyframe></layer></clip>
                   <clip name="b"><layer><keyframe number="1"><movieclip instanceName="n" prototypeName="a"/></keyframe></layer></clip></timelines>)",
            "contains itself"},
        Refusal{
            "missingPrototype",
            R"(<timelines><clip name="a"><layer><keyframe number="1"><movieclip instanceName="m" prototypeName="gone"/></keyframe></layer></clip></timelines>)",
            "does not hold"},
        Refusal{
            "missingBitmap",
            R"(<timelines><image name="a.png" file="a.png"/><clip name="a"><layer><keyframe number="1"><bitmap instanceName="b.png"/></keyframe></layer></clip></timelines>)",
            "no picture"},
        Refusal{
            "badType",
            R"(<timelines><clip name="a"><layer><keyframe number="1"><sound instanceName="s"/></keyframe></layer></clip></timelines>)",
            "unknown type"},
        Refusal{"keyframeZero", R"(<timelines><clip name="a"><layer><keyframe number="0"/></layer></clip></timelines>)",
                "from 1"},
        Refusal{"sameNameTwoFiles",
                R"(<timelines><image name="x" file="a.png"/><image name="x" file="b.png"/></timelines>)",
                "is given to"},
        Refusal{"otherRoot", R"(<menus/>)", "root element"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.label); });

TEST(ContainerAtlasPacker, FillsPagesWithoutOverlapAndKeepsThePixels) {
    // The fixed seed gives the same picture sizes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<ContainerAtlasPacker::Picture> pictures;
    for (int i = 0; i < 60; ++i) {
        int w = 1 + int(rng() % 30), h = 1 + int(rng() % 30);
        pictures.push_back({"p" + std::to_string(i), platform::Bitmap(w, h, 0xFF000000u | uint32_t(i + 1))});
    }
    // A picture as large as the page limit must still fit: the gap is needed between pictures, not
    // at the page's edge. It fills a page alone, which is why more than one page is expected
    // below.
    pictures.push_back({"page-sized", platform::Bitmap(64, 64, 0xFFFFFFFF)});
    std::vector<ContainerAtlasPacker::Page> pages;
    std::string err;
    ASSERT_TRUE(ContainerAtlasPacker(64, 1).pack(pictures, pages, &err)) << err;
    EXPECT_GT(pages.size(), 1u);
    size_t total = 0;
    for (auto& page : pages) {
        int w = page.bitmap.width, h = page.bitmap.height;
        EXPECT_LE(w, 64);
        EXPECT_LE(h, 64);
        // Tight: the pictures reach the page's right and bottom edges.
        int right = 0, bottom = 0;
        for (auto& r : page.regions) {
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
        EXPECT_EQ(right, w);
        EXPECT_EQ(bottom, h);
        for (size_t i = 0; i < page.regions.size(); ++i) {
            auto& a = page.regions[i];
            EXPECT_LE(a.x + a.width, w);
            EXPECT_LE(a.y + a.height, h);
            for (size_t j = i + 1; j < page.regions.size(); ++j) {
                auto& b = page.regions[j];
                // Two pictures are apart when one axis leaves at least one free pixel between
                // them: if a starts at 0 and is 10 wide, b may start at 11 but not at 10.
                bool apart = a.x + a.width + 1 <= b.x || b.x + b.width + 1 <= a.x || a.y + a.height + 1 <= b.y ||
                             b.y + b.height + 1 <= a.y;
                EXPECT_TRUE(apart) << a.name << " and " << b.name;
            }
            // The colour is worked out again from the name: "p12" gives 13, so 0xFF00000D.
            // "page-sized" has to be tested first, since std::stoi throws on "age-sized".
            uint32_t expected =
                a.name == "page-sized" ? 0xFFFFFFFFu : 0xFF000000u | uint32_t(std::stoi(a.name.substr(1)) + 1);
            // Checking two opposite corners shows that the whole rectangle was copied to the place
            // the region names, neither shifted nor cut.
            EXPECT_EQ(page.bitmap.pixel(a.x, a.y), expected);
            EXPECT_EQ(page.bitmap.pixel(a.x + a.width - 1, a.y + a.height - 1), expected);
        }
        total += page.regions.size();
        // Its description is one the display kit reads.
        auto d = platform::TextureAtlas::parse(page.atlasXml("p.png"), "page");
        EXPECT_EQ(d.regions.size(), page.regions.size());
    }
    EXPECT_EQ(total, pictures.size());

    // 65 is one pixel over the limit of 64, and the error must name the picture so that its file
    // can be found.
    pictures.push_back({"too-big", platform::Bitmap(65, 2, 0)});
    EXPECT_FALSE(ContainerAtlasPacker(64, 1).pack(pictures, pages, &err));
    EXPECT_NE(err.find("too-big"), std::string::npos);
}

TEST_F(PondaroPack, InspectTellsEntriesAtlasesFramesAndClips) {
    src.picture("a.png", 8, 8, 0xFFFFFFFF);
    src.picture("b.png", 8, 4, 0xFF000000);
    std::string ani = pack(src.source("a.xml", R"(<animations><animation name="spin" frameRate="24">
        <frame number="1" image="a.png"/><frame number="4" image="b.png"/></animation></animations>)"));
    std::string text, err;
    ASSERT_TRUE(pellix::ContainerInspector::describe("spin.ani", ani, text, &err)) << err;
    // The page is 13 high because the 8 and 4 pixel pictures are stacked with a gap of 1. Frame 1
    // lasts 1/24, or 0.041667 s, and frame 4 lasts (4 - 1)/24, or 0.125 s.
    for (const char* part : {"3 entries, 1 atlas pages", "bitmap  8 x 13", "\"a.png\"  x ", "\"spin\"  frameRate 24",
                             "frame 1  a.png  0.041667 s", "frame 4  b.png  0.125 s"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    std::string vsa = pack(src.source("t.xml", R"(<timelines><image name="a.png" file="a.png"/>
        <clip name="menu/m"><layer><keyframe number="1" label="in"><bitmap instanceName="a.png" x="3" tweenStart="1"/></keyframe>
        <keyframe number="5"><bitmap instanceName="a.png" x="9" tweenEnd="1"/>
        <textfield instanceName="t" width="50" height="20" text="Go" fontName="Verdana" fontSize="12" color="0xffffff"/></keyframe>
        </layer></clip></timelines>)"));
    ASSERT_TRUE(pellix::ContainerInspector::describe("m.vsa", vsa, text, &err)) << err;
    // The bitmap's y is absent in the source and shows as 0, and the 5 frames come from the number
    // of the last keyframe.
    for (const char* part : {"\"menu/m\"  1 layers  5 frames  labels: in=1", "keyframe 1  label \"in\"",
                             "bitmap \"a.png\"  at 3,0", "tween start", "textfield \"t\"  50 x 20  text \"Go\""})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    // Twenty bytes cut the container short; the inspector must return false and name the container
    // in its error.
    EXPECT_FALSE(pellix::ContainerInspector::describe("broken.vsa", vsa.substr(0, 20), text, &err));
    EXPECT_NE(err.find("broken.vsa"), std::string::npos);
}

TEST_F(PondaroPack, CommandLinePacksAndInspects) {
    // The environment variable, when set, takes the place of the folder compiled into the test.
    const char* bin = std::getenv("PONDARO_BINARY_DIR");
    std::string tool = std::string(bin ? bin : PONDARO_BINARY_DIR) + "/pondaro-pack";
    if (!fs::exists(tool)) GTEST_SKIP() << "pondaro-pack is not built";
    src.picture("a.png", 8, 8, 0xFFFFFFFF);
    auto source = src.source(
        "a.xml",
        R"(<animations><animation name="spin" frameRate="24"><frame number="1" image="a.png"/></animation></animations>)");
    // Standard error is merged into standard output, so out holds the tool's messages of both
    // kinds. If popen fails, rc is -1, whose exit status comes out as 255 on Linux and matches
    // none of the expected codes.
    auto run = [&](const std::string& args, std::string* out = nullptr) {
        std::string cmd = "'" + tool + "' " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string text;
        char buf[512];
        while (p && fgets(buf, sizeof buf, p)) text += buf;
        int rc = p ? pclose(p) : -1;
        if (out) *out = text;
        return WEXITSTATUS(rc);
    };
    std::string out;
    EXPECT_EQ(run("pack '" + source + "' '" + src.dir() + "/spin.ani'", &out), 0) << out;
    // This reads the container written by the run before it, as the --required runs further down
    // do.
    EXPECT_EQ(run("inspect '" + src.dir() + "/spin.ani'", &out), 0) << out;
    EXPECT_NE(out.find("\"spin\"  frameRate 24"), std::string::npos) << out;
    // The source holds animations, so an output name ending in .vsa is refused with exit code 1;
    // an unknown command below gives 2.
    EXPECT_EQ(run("pack '" + source + "' '" + src.dir() + "/spin.vsa'", &out), 1) << out;
    EXPECT_NE(out.find("must end in .ani"), std::string::npos) << out;
    EXPECT_EQ(run("inspect '" + source + "'", &out), 1) << out;
    EXPECT_EQ(run("frobnicate", &out), 2);

    // A list of required names: each is reported, and one the container lacks fails the run.
    auto list = src.source("need.txt", "# animations\nspin\n");
    EXPECT_EQ(run("inspect '" + src.dir() + "/spin.ani' --required '" + list + "'", &out), 0) << out;
    EXPECT_NE(out.find("held     \"spin\""), std::string::npos) << out;
    // Here the comment follows the name on the same line. The check for "roll" with its closing
    // quote shows that the comment and the spaces before it are dropped from the name.
    list = src.source("need.txt", "spin\nroll  # asked for by the game too\n");
    EXPECT_EQ(run("inspect '" + src.dir() + "/spin.ani' --required '" + list + "'", &out), 1) << out;
    EXPECT_NE(out.find("MISSING  \"roll\""), std::string::npos) << out;
    EXPECT_NE(out.find("missing 1"), std::string::npos) << out;
}
