// The tests' shared helpers: a picture comparison that notices a lost label on a big screen,
// stored pictures at half size, and running programs with their output and a time limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/display/BitmapIO.h"
#include "support/ImageCompare.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// A screen-sized dark picture with a light "label" box, and a faint gradient so it is not flat.
platform::Bitmap screen(bool withLabel, int noise = 0) {
    platform::Bitmap b(320, 480);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // The gradient gives levels 30 to 69. As 7x + 3y leaves the same remainder by 3 as x,
            // noise lands on every third column: with noise 3, pixel (3, 0) is 30 + 3 + 3 = 36.
            uint32_t v = uint32_t(30 + (x + y) % 40 + ((x * 7 + y * 3) % 3 == 0 ? noise : 0));
            // The same level goes into all three colour channels with full alpha. It must stay
            // below 256 or it would spill into the next channel; with noise 3 the highest is 72.
            b.setPixel(x, y, 0xFF000000u | v << 16 | v << 8 | v);
        }
    // Drawn last, so it covers gradient and noise. It spans x 140 to 179 and y 200 to 211: 480 of
    // 153600 pixels, about 0.3 percent, centred on (160, 206), which the comparison test relies
    // on.
    if (withLabel)
        for (int y = 200; y < 212; ++y)
            for (int x = 140; x < 180; ++x) b.setPixel(x, y, 0xFFF0F0F0u);
    return b;
}

TEST(ImageCompareTest, ALostLabelFailsByItsPatchWhileTheMeanStaysSmall) {
    // Averaged over all pixels, the noise changes the picture by about 1 level, while the lost
    // label, at most 210 levels on 0.3 percent of them, changes it by less than 0.7. The mean
    // alone therefore cannot separate the two cases.
    struct Case {
        const char* what;
        platform::Bitmap got;
        bool passes;
    } cases[] = {
        {"the same picture", screen(true), true},
        {"rounding noise of a few levels all over", screen(true, 3), true},
        {"the label lost", screen(false), false},
    };
    const platform::Bitmap want = screen(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageDiff d = compareImages(c.got, want);
        ASSERT_TRUE(d.sameSize);
        Tolerance t;
        // Both limits must hold: the mean answers for change spread over the picture, the worst
        // patch for change gathered in one spot.
        EXPECT_EQ(d.mean <= t.mean && d.worstPatch <= t.worstPatch, c.passes) << d.describe();
        if (!c.passes) {
            EXPECT_LT(d.mean, t.mean) << "the mean alone would have let it through";
            // The worst square lies on the label.
            EXPECT_LT(std::abs(d.patchX + d.patch / 2 - 160), 24) << d.describe();
            EXPECT_LT(std::abs(d.patchY + d.patch / 2 - 206), 16) << d.describe();
            EXPECT_NE(d.describe().find("patch at ("), std::string::npos);
        }
    }
    // Pictures of different size must be reported as such, with both sizes in the message.
    ImageDiff other = compareImages(platform::Bitmap(160, 240), want);
    EXPECT_FALSE(other.sameSize);
    EXPECT_NE(other.describe().find("got 160x240, stored 320x480"), std::string::npos) << other.describe();
}

TEST(ImageCompareTest, StoredPicturesAreReadAndRewrittenFullOrHalfSize) {
    ScratchDir dir("image-compare");
    fs::path shot = dir / "shot.png", full = dir / "full.png", half = dir / "half.png";
    platform::BitmapIO::savePNG(screen(true), shot.string());
    platform::BitmapIO::savePNG(screen(true), full.string());
    platform::BitmapIO::savePNG(halfSize(screen(true)), half.string());
    // Neither this call nor the next says how the picture was stored, so the helper has to cope
    // with both sizes by itself.
    EXPECT_TRUE(looksLikeStored(shot, full));
    EXPECT_TRUE(looksLikeStored(shot, half)) << "a half-size stored picture is compared with the shot halved";
    // From here on the shot has no label, and it is this version that the update below stores.
    platform::BitmapIO::savePNG(screen(false), shot.string());
    EXPECT_FALSE(looksLikeStored(shot, half)) << "halving keeps a lost label visible";
    auto missing = looksLikeStored(shot, dir / "none.png");
    EXPECT_FALSE(missing);
    // The failure message must tell the reader which setting writes the picture.
    EXPECT_NE(std::string(missing.message()).find("PONDARO_UPDATE_REFERENCE=1"), std::string::npos);

    ::setenv("PONDARO_UPDATE_REFERENCE", "1", 1);
    // With the variable set, a picture that does not exist yet is written and the check passes,
    // even though the folder "new" has not been made. The 320x480 shot is stored as 160x240.
    EXPECT_TRUE(looksLikeStored(shot, dir / "new" / "half.png", {}, Stored::HalfSize));
    ::unsetenv("PONDARO_UPDATE_REFERENCE");
    auto written = platform::BitmapIO::load((dir / "new" / "half.png").string());
    EXPECT_EQ(written.width, 160);
    EXPECT_EQ(written.height, 240);
    // The variable is unset again by now, so this is a real comparison with the file just written.
    EXPECT_TRUE(looksLikeStored(shot, dir / "new" / "half.png"));
}

TEST(ProgramRunTest, OutputStatusSignalsAndTheTimeLimit) {
    ProgramRun r = runProgram("sh", {"-c", "echo out; echo 'e r r' >&2; exit 3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "e r r\n") << "arguments reach the program as they are";

    // The last argument carries extra environment entries and the working directory. printf adds
    // no newline, so the value "a b" and the "/" from pwd run together as "a b/".
    ProgramRun env = runProgram("sh", {"-c", "printf %s \"$PONDARO_PROBE\"; pwd"}, std::chrono::seconds(30),
                                {{"PONDARO_PROBE=a b"}, "/"});
    EXPECT_EQ(env.out, "a b/\n");

    // Here sh itself dies by the signal, so runProgram must turn that into the shell's convention,
    // 128 plus the signal number.
    EXPECT_EQ(runProgram("sh", {"-c", "kill -SEGV $$"}).status, 128 + 11);

    // The limit ends the program and what it started (the sleeping child holds the pipes).
    ProgramRun hung = runProgram("sh", {"-c", "sleep 60 & sleep 60"}, std::chrono::milliseconds(300));
    // The background sleep inherits the output pipes. Were only the shell ended, waiting for the
    // end of its output could last the full 60 seconds.
    EXPECT_TRUE(hung.timedOut);
    EXPECT_FALSE(hung.ok());

    ProgramRun none = runProgram("/nonexistent/program", {});
    // A program that cannot be started gives a result, not an exception. Its status of -1 cannot
    // be mistaken for an exit status, which lies between 0 and 255.
    EXPECT_EQ(none.status, -1);
    EXPECT_NE(none.err.find("/nonexistent/program"), std::string::npos) << none.err;
    EXPECT_TRUE(onPath("sh"));
    EXPECT_FALSE(onPath("no-such-program-here"));
}

} // namespace
