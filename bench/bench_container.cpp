// Decoding a packed animation container of the game's size: several 2048 x 1024 atlas pages
// and 200 animations of 12 frames each.
#include <benchmark/benchmark.h>

#include <string>

#include "pellix/debug/Debug.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/ContainerWriter.h"
#include "platform/display/Juggler.h"

namespace {

constexpr int kAnimations = 200;
constexpr int kFrames = 12;
// The page width and height are whole multiples of the cell, so a page is a grid of 32 x 16 cells
// with no remainder.
constexpr int kCell = 64;
constexpr int kPageW = 2048, kPageH = 1024;

struct Fixture {
    std::string bytes;
    int pages = 0;
};

// Pages of 64 x 64 frame pictures with soft gradients, so the stream compresses like art does.
const Fixture& fixture() {
    // The static is filled by the first caller and shared by the later benchmarks, which fetch it
    // before their loops so that building the pages and packing them is never timed.
    static Fixture f = [] {
        Fixture out;
        pellix::ContainerWriter writer;
        // 2048 / 64 gives 32 cells per row and 32 * 16 gives 512 per page, so the 2400 frames take
        // five pages, the last holding 352.
        const int perRow = kPageW / kCell, perPage = perRow * (kPageH / kCell);
        const int total = kAnimations * kFrames;
        std::string main = "<animations>";
        for (int a = 0; a < kAnimations; ++a) {
            main += "<animation name=\"anim" + std::to_string(a) + "\" frameRate=\"24\" pivotX=\"32\" pivotY=\"32\">";
            for (int k = 0; k < kFrames; ++k)
                main += "<frame number=\"" + std::to_string(k + 1) + "\">a" + std::to_string(a) + "_" +
                        std::to_string(k) + "</frame>";
            main += "</animation>";
        }
        main += "</animations>";
        for (int first = 0; first < total; first += perPage) {
            platform::Bitmap page(kPageW, kPageH, 0);
            std::string atlas = "<TextureAtlas imagePath=\"p.png\">";
            // i runs over all frames across pages, and the min stops the last page at the final
            // frame, leaving its other cells clear.
            for (int i = first; i < std::min(total, first + perPage); ++i) {
                // Cells fill left to right, then down: slot 33 lands at x 64, y 64.
                int slot = i - first, x = (slot % perRow) * kCell, y = (slot / perRow) * kCell;
                for (int py = 0; py < kCell; ++py)
                    for (int px = 0; px < kCell; ++px) {
                        // Squared distance from the cell's middle, so the picture is an opaque
                        // disc of radius 30. Pixels outside it get alpha 0 but keep their colour
                        // values.
                        int d = (px - 32) * (px - 32) + (py - 32) * (py - 32);
                        uint32_t alpha = d < 900 ? 0xFF : 0;
                        // Red shifts by 7 per frame and wraps at 256 (frame 37 gives 3), so
                        // neighbouring frames differ; green and blue climb to 252 across the cell
                        // and stay within their bytes.
                        page.setPixel(x + px, y + py,
                                      (alpha << 24) | uint32_t((i * 7) & 0xFF) << 16 | uint32_t(px * 4) << 8 |
                                          uint32_t(py * 4));
                    }
                // Turns the running index back into animation and frame: i = 38 becomes a3_2.
                atlas += "<SubTexture name=\"a" + std::to_string(i / kFrames) + "_" + std::to_string(i % kFrames) +
                         "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                         "\" width=\"64\" height=\"64\"/>";
            }
            writer.addPage(page, atlas + "</TextureAtlas>");
            ++out.pages;
        }
        writer.setMainXml(main);
        out.bytes = writer.write(6);
        return out;
    }();
    return f;
}

void BM_ContainerReader(benchmark::State& state) {
    const auto& f = fixture();
    for (auto _ : state) {
        pellix::ContainerReader reader;
        std::string err;
        if (!reader.read("bench.ani", f.bytes, &err)) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(reader.entries().data());
    }
    // Throughput is counted over the packed bytes, not over the decoded pixels.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
    state.counters["pages"] = f.pages;
    state.counters["fileMB"] = double(f.bytes.size()) / (1 << 20);
}
BENCHMARK(BM_ContainerReader)->Unit(benchmark::kMillisecond);

// The whole first load: decode, textures and atlases, 200 animations with pools of 10.
void BM_AnimationResourceLoad(benchmark::State& state) {
    const auto& f = fixture();
    pellix::Debug::IS_DEBUG = false;
    for (auto _ : state) {
        pellix::AnimationResource r("assets/InGame/Bench.ani");
        std::string err;
        if (!r.loadFromBytes("bench.ani", f.bytes, &err)) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(r.poolCreated("anim0"));
        // Disposal and the shared Juggler's reset stay off the clock, and each round starts
        // without what the last one left there.
        state.PauseTiming();
        r.dispose();
        platform::Juggler::resetForTests();
        state.ResumeTiming();
    }
    state.counters["pages"] = f.pages;
    state.counters["animations"] = kAnimations;
}
BENCHMARK(BM_AnimationResourceLoad)->Unit(benchmark::kMillisecond);

// Handing instances out and back once loaded, the per-effect cost during play.
void BM_AnimationPoolTakeAndReturn(benchmark::State& state) {
    const auto& f = fixture();
    // Kept for the whole run and never destroyed: the shared clock it uses is a static too.
    static auto* r = new pellix::AnimationResource("assets/InGame/Bench.ani");
    // Google Benchmark may call this function several times while it settles the iteration count;
    // the static makes the load happen once.
    static bool loaded = r->loadFromBytes("bench.ani", f.bytes);
    if (!loaded) state.SkipWithError("load failed");
    int i = 0;
    for (auto _ : state) {
        // Walks the 200 names in turn, and each instance is removed before the next is taken, so
        // the loop holds one at a time.
        auto a = r->getInstance("anim" + std::to_string(i++ % kAnimations));
        a->advanceTime(1.0 / 60);
        a->remove();
    }
}
BENCHMARK(BM_AnimationPoolTakeAndReturn);

} // namespace

BENCHMARK_MAIN();
