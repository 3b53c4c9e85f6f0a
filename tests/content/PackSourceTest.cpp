/*
 * Builds small packs from sources written into a temporary folder, and checks how loops and frame
 * parameters expand, whether the framework can load the result, and which message a faulty source
 * gives. The fixture lays out a content folder with a palette and one circle template, and each
 * test adds its pack file before loading or running it. Output goes to a folder beside the
 * content, and both are removed afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "../pellix/PellixFixtures.h"
#include "Command.h"
#include "Manifest.h"
#include "pellix/resource/AnimationResource.h"
#include "platform/Storage.h"

namespace fs = std::filesystem;

namespace {

// Seven colours, and the loop test counts on their number and order: it expects blue at index 0
// and purple at index 5. Adding or moving a colour shifts those indexes.
const char kPalette[] = R"(<palette><param name="outline" value="#000000"/>
  <colour name="blue" fill="#0000ff"/><colour name="green" fill="#00ff00"/><colour name="navy" fill="#000080"/>
  <colour name="orange" fill="#ff8000"/><colour name="pink" fill="#ff80c0"/><colour name="purple" fill="#8000ff"/>
  <colour name="rainbow" fill="#ffffff"/></palette>)";
// Both placeholders need a value from the picture's parameters; leaving out r is one of the
// refused cases.
const char kDot[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><circle cx="4" cy="4" r="{{r}}" fill="{{fill}}"/></svg>)";

class PackSource : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::resetFramework();
        root_ = fs::temp_directory_path() / ("pondaro-packsource-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "content/pictures");
        fs::create_directories(root_ / "content/packs");
        fs::create_directories(root_ / "content/required");
        write("content/palette.xml", kPalette);
        write("content/pictures/dot.svg", kDot);
    }
    void TearDown() override {
        fs::remove_all(root_);
        fixtures::resetFramework();
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the pack step reads it. It does not create folders, so the folder must be one that SetUp
    // made.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }
    int run(const std::string& pack) {
        content::CommandContext ctx{(root_ / "content").string(), (root_ / "out").string(), {pack}};
        return content::runPack(ctx);
    }
    // Gives the message of a refused pack. If the pack is accepted there is no message, so the
    // caller's search for the expected words fails.
    std::string failure(const std::string& pack) {
        try {
            run(pack);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
    fs::path root_;
};

TEST_F(PackSource, LoopsAndFrameParametersExpandIntoNamedFrames) {
    write("content/packs/p.xml", R"(<pack name="p" file="p.ani">
      <picture name="dot_{colour}" colours="all" template="dot.svg" size="8" params="r=3"/>
      <picture name="grow_{k}" each="k: 1 2" template="dot.svg" size="8" frames="3" params="fill=#ffffff">
        <param name="r" from="1" to="k+2"/></picture></pack>)");
    auto pack = content::loadPack((root_ / "content").string(), "packs/p.xml");
    // Seven colours from the first picture and two values of k from the second make 8, with the
    // colours first. Index 7 is therefore grow_2.
    ASSERT_EQ(pack.pictures.size(), 8u);
    EXPECT_EQ(pack.pictures[0].name, "dot_blue");
    EXPECT_EQ(pack.pictures[5].name, "dot_purple");
    EXPECT_EQ(pack.pictures[5].frames[0].params.at("fill"), "#8000ff");
    const auto& grow2 = pack.pictures[7];
    EXPECT_EQ(grow2.name, "grow_2");
    ASSERT_EQ(grow2.frames.size(), 3u);
    // For k = 2 the radius runs from 1 to k+2 = 4 over three frames, in two steps of 1.5, giving
    // 1, 2.5 and 4. Values are kept as text, with whole numbers written without a decimal point.
    EXPECT_EQ(grow2.frames[0].params.at("r"), "1");
    EXPECT_EQ(grow2.frames[1].params.at("r"), "2.5");
    EXPECT_EQ(grow2.frames[2].params.at("r"), "4");
}

TEST_F(PackSource, ThePackLoadsInTheFramework) {
    write("content/packs/p.xml", R"(<pack name="p" file="anim/p.ani" weakFile="anim/p256.ani" frameRate="12">
      <picture name="dot" template="dot.svg" size="8" frames="4" params="fill=#ff0000"><param name="r" values="1 2 3 4"/></picture></pack>)");
    ASSERT_EQ(run("packs/p.xml"), 0);
    // One run writes both the normal and the reduced file, and both must report the same four
    // frames and the same drawn size.
    for (const char* file : {"anim/p.ani", "anim/p256.ani"}) {
        pellix::AnimationResource r(file);
        std::string why;
        auto bytes = platform::Storage::readFile((root_ / "out" / file).string());
        ASSERT_TRUE(bytes) << file;
        ASSERT_TRUE(r.loadFromBytes(file, *bytes, &why)) << why;
        auto dot = r.getInstance("dot");
        EXPECT_EQ(dot->numFrames(), 4);
        EXPECT_NEAR(dot->width(), 8, 0.01) << file; // the reduced pack draws its 4 px frames at scale 2
    }
}

TEST_F(PackSource, BadSourcesAreRefusedNamingTheFault) {
    // A # starts a comment even after a name, so this list asks for dot and star. The first case
    // supplies dot alone and must be told that star is missing.
    write("content/required/p.txt", "# names\ndot\nstar  # the game asks for this too\n");
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {R"(<pack name="p" file="p.ani" required="required/p.txt"><picture name="dot" template="dot.svg" size="8" params="r=1 fill=#fff"/></pack>)",
         "lacks pictures the game asks for (required/p.txt): star"},
        {R"(<pack name="p" file="p.ani"><picture name="dot" template="dot.svg" size="8" params="fill=#fff"/></pack>)",
         "no value for 'r'"},
        {R"(<pack name="p" file="p.ani"><picture name="a" template="dot.svg" size="8"/><picture name="a" template="dot.svg" size="8"/></pack>)",
         "'a' is given twice"},
        {R"(<pack name="p" file="p.ani"><picture name="a" template="dot.svg" size="0"/></pack>)", "size"},
        {R"(<pack name="p" file="p.ani"><picture name="a" colours="teal" template="dot.svg" size="8"/></pack>)",
         "unknown colour 'teal'"},
        {R"(<pack name="p" file="p.xml" kind="atlas"><picture name="a" template="dot.svg" size="8" frames="2" params="r=1 fill=#fff"/></pack>)",
         "an image atlas holds stills"},
        {R"(<pack name="p" file="p.ani" kind="sprites"><picture name="a" template="dot.svg" size="8"/></pack>)",
         "unknown kind"},
        {R"(<pick/>)", "root element must be <pack>"},
    };
    for (const auto& c : cases) {
        // Overwrites the same file for each case, so every source is read under one path and just
        // its content differs.
        write("content/packs/bad.xml", c.source);
        const std::string m = failure("packs/bad.xml");
        EXPECT_NE(m.find(c.expected), std::string::npos) << c.source << "\n  gave: " << m;
    }
    // A refusal has to come before the pack is written. In the first case the picture itself is
    // complete, so there the list of required names alone has to prevent the output.
    EXPECT_FALSE(fs::exists(root_ / "out/p.ani"));
}

} // namespace
