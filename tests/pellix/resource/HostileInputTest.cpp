// Inputs the fuzz targets found faults with, replayed through the same path: each loads or is
// refused with an error naming the file, and every instance it allows builds and plays (the
// sanitizer build checks that nothing undefined happens on the way).
#include <gtest/gtest.h>

#include "../PellixFixtures.h"
#include "pellix/display/Animation.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/AnimationData.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Matrix.h"
#include "platform/display/NullPainter.h"
#include "platform/display/Texture.h"

namespace {

struct HostileCase {
    const char* label;
    const char* file; // ".ani" or ".vsa"
    std::string mainXml;
    bool loads;
};

const HostileCase kCases[] = {
    // A frame rate beyond 32 bits was cast to unsigned; below that, frames of picoseconds kept a
    // looping instance stepping pass by pass for minutes.
    {"frame rate past 32 bits", "fuzz.ani",
     R"(<animations><animation name="spi" pivotX="2" pivotY="2" scaleX="me" frameRate="77777777771"><frame number="1">a</frame></animation></animations>)",
     false},
    {"frame rate of a billion", "fuzz.ani",
     R"(<animations><animation name="spi" frameRate="1000000000"><frame number="1">a</frame></animation></animations>)",
     false},
    {"frame rate at the bound", "fuzz.ani",
     R"(<animations><animation name="spi" frameRate="1000"><frame number="1">a</frame><frame number="2">b</frame></animation></animations>)",
     true},
};

} // namespace

class HostileInput : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { fixtures::resetFramework(); }
    void TearDown() override { fixtures::resetFramework(); }
};

TEST_P(HostileInput, LoadsOrIsRefusedAndPlaysWhatItAllows) {
    const HostileCase& c = GetParam();
    const std::string bytes = fixtures::container({fixtures::rowPage({"a", "b", "dot"})}, c.mainXml);
    std::string err;
    platform::NullPainter painter;
    if (std::string(c.file).ends_with(".ani")) {
        pellix::AnimationResource res(c.file);
        ASSERT_EQ(res.loadFromBytes(c.file, bytes, &err), c.loads) << err;
        for (const auto& name : res.animationNames()) {
            auto a = res.getInstance(name);
            ASSERT_TRUE(a) << name;
            a->advanceTime(0.25);
            a->renderTree(painter, platform::Matrix(), 1.0f);
            res.instanceRemoved(*a);
        }
    } else {
        pellix::VffResource res(c.file);
        ASSERT_EQ(res.loadFromBytes(c.file, bytes, &err), c.loads) << err;
        for (const auto& name : res.clipNames()) {
            auto clip = res.getInstance(name);
            if (clip) clip->renderTree(painter, platform::Matrix(), 1.0f);
        }
    }
    if (!c.loads) {
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(FoundByFuzzing, HostileInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string n = info.param.label;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(HostileInputValues, AFrameRatePast32BitsWrapsAsTheFormatsUint) {
    // Data made by hand, which no load check has seen.
    auto data = std::make_shared<pellix::AnimationData>();
    data->fps = 77777777771.0;
    data->textures = {platform::Texture::fromBitmap(platform::Bitmap(1, 1, 0xFFFFFFFFu))};
    data->durations = {1.0};
    EXPECT_EQ(pellix::Animation::create(data, nullptr)->FPS(), 77777777771u % 4294967296u);
}
