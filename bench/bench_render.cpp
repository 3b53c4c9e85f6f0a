// One full 640 x 960 stage frame with 500 atlas images and 20 text fields, side by side: headless
// through SDL's software renderer, and through the null painter (the traversal alone); and the
// glow of a text picture alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "platform/MainLoop.h"
#include "platform/display/DisplayKit.h"
#include "platform/display/GlowFilter.h"
#include "platform/display/Image.h"
#include "platform/display/SampleScene.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"

using namespace platform;

namespace {

enum class Pose { Plain, Scaled, RotatedScaled };

std::shared_ptr<Sprite> crowd(const std::shared_ptr<TextureAtlas>& atlas, Pose pose) {
    auto root = std::make_shared<Sprite>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 640), y(0, 960), rot(0, 6.283f), scale(0.6f, 1.6f);
    auto names = atlas->getNames("ball_");
    for (int i = 0; i < 500; ++i) {
        auto img = std::make_shared<Image>(atlas->getTexture(names[size_t(i) % names.size()]));
        img->setPivotX(32);
        img->setPivotY(32);
        img->setX(x(rng));
        img->setY(y(rng));
        const float angle = rot(rng), s = scale(rng);
        if (pose == Pose::RotatedScaled) img->setRotation(angle);
        if (pose != Pose::Plain) {
            img->setScaleX(s);
            img->setScaleY(s);
        }
        root->addChild(img);
    }
    for (int i = 0; i < 20; ++i) {
        auto tf = std::make_shared<TextField>(300, 40, "Score " + std::to_string(1000 * i), "Verdana", 24, 0xFFFFFF);
        if (i % 2) tf->setFilters({std::make_shared<GlowFilter>(0xFF8800, 1, 6, 6, 2, 2)});
        tf->setX(float(20 + (i % 2) * 320));
        tf->setY(float(20 + (i / 2) * 90));
        root->addChild(tf);
    }
    return root;
}

void renderStage(benchmark::State& state, DisplayKit::Backend backend, Pose pose) {
    MainLoop loop(std::make_shared<VirtualClock>());
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromBitmap(SampleScene::makeAtlasBitmap()),
                                                SampleScene::atlasDescription(), "sample atlas");
    DisplayKit::Config c;
    c.backend = backend;
    c.driveLoop = false;
    DisplayKit kit([&] { return crowd(atlas, pose); }, Rectangle{}, c, loop);
    kit.start();
    loop.turn();
    kit.renderFrame(); // text pictures are made once and cached
    // The reported time is the time of one frame.
    for (auto _ : state) kit.renderFrame();
}

void BM_HeadlessSdlFrame_500Images20Texts(benchmark::State& state) {
    renderStage(state, DisplayKit::Backend::Software, Pose::Plain);
}
void BM_NullFrame_500Images20Texts(benchmark::State& state) {
    renderStage(state, DisplayKit::Backend::Null, Pose::Plain);
}
void BM_HeadlessSdlFrame_500ScaledImages20Texts(benchmark::State& state) {
    renderStage(state, DisplayKit::Backend::Software, Pose::Scaled);
}
void BM_NullFrame_500ScaledImages20Texts(benchmark::State& state) {
    renderStage(state, DisplayKit::Backend::Null, Pose::Scaled);
}
void BM_HeadlessSdlFrame_500RotatedScaledImages20Texts(benchmark::State& state) {
    renderStage(state, DisplayKit::Backend::Software, Pose::RotatedScaled);
}
void BM_NullFrame_500RotatedScaledImages20Texts(benchmark::State& state) {
    renderStage(state, DisplayKit::Backend::Null, Pose::RotatedScaled);
}

// A text field's glow drawn once: the picture of a line of large text with its margin, blurred
// twice each way (what a score or a combo text costs whenever it changes).
void BM_GlowOverATextPicture(benchmark::State& state) {
    const int blur = int(state.range(0));
    GlowFilter glow(0xFFCC00, 1, blur, blur, 2, 2);
    const int m = glow.margin();
    Bitmap text(320 + 2 * m, 64 + 2 * m, 0);
    for (int y = m + 8; y < m + 56; ++y)
        for (int x = m; x < m + 320; ++x)
            if ((x / 9 + y / 7) % 3 != 0) text.setPixel(x, y, 0xFFFFFFFFu);
    for (auto _ : state) {
        Bitmap b = text;
        glow.apply(b);
        benchmark::DoNotOptimize(b.pixels.data());
    }
}

} // namespace

BENCHMARK(BM_GlowOverATextPicture)->Arg(4)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessSdlFrame_500Images20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NullFrame_500Images20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessSdlFrame_500ScaledImages20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NullFrame_500ScaledImages20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessSdlFrame_500RotatedScaledImages20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NullFrame_500RotatedScaledImages20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
