// Software renderer: one full 640 x 960 stage frame with 500 atlas images and 20 text fields.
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

std::shared_ptr<Sprite> crowd(const std::shared_ptr<TextureAtlas>& atlas, bool transformed) {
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
        if (transformed) {
            img->setRotation(rot(rng));
            float s = scale(rng);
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

void renderStage(benchmark::State& state, bool transformed) {
    MainLoop loop(std::make_shared<VirtualClock>());
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromBitmap(SampleScene::makeAtlasBitmap()),
                                                SampleScene::atlasDescription(), "sample atlas");
    DisplayKit::Config c;
    c.backend = DisplayKit::Backend::Software;
    c.driveLoop = false;
    DisplayKit kit([&] { return crowd(atlas, transformed); }, Rectangle{}, c, loop);
    kit.start();
    loop.turn();
    kit.renderFrame(); // text pictures are made once and cached
    // The reported time is the time of one frame.
    for (auto _ : state) kit.renderFrame();
}

void BM_SoftwareFrame_500Images20Texts(benchmark::State& state) { renderStage(state, false); }
void BM_SoftwareFrame_500RotatedScaledImages20Texts(benchmark::State& state) { renderStage(state, true); }

} // namespace

BENCHMARK(BM_SoftwareFrame_500Images20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrame_500RotatedScaledImages20Texts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
