// The user blob written and read back at full size, and one pass of a few hundred incoming
// friend deltas.
#include <benchmark/benchmark.h>

#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IStorage.h"
#include "dorvak/client/base/PersistentLocalStore.h"
#include "dorvak/client/qcdiffv2/RDiff.h"
#include "engine/GlobalEngine.h"
#include "engine/classes/DeltaBlobHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/model/ModelManager.h"
#include "engine/models/DeltaData.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/FriendInfo.h"
#include "engine/models/LevelInfo.h"
#include "engine/models/MobileBubbleUpdateDeltaBlob.h"
#include "engine/models/MobileEnergyUpdateDeltaBlob.h"
#include "engine/models/MobileUserData.h"
#include "engine/models/PowerUp.h"
#include "engine/models/Promotion.h"
#include "platform/Codec.h"
#include "platform/FileKeyValueStore.h"
#include "platform/KeyValueStore.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"

using namespace pondaro;
using Json = nlohmann::ordered_json;

namespace {

// Every level reached, hundreds of friends with bubble and energy records, promotions and
// applied delta ids.
std::shared_ptr<MobileUserData> bigBlob(int levels, int friends) {
    auto blob = std::make_shared<MobileUserData>("1001", "mobileuser");
    blob->unserialize(nullptr);
    std::vector<std::shared_ptr<LevelInfo>> l;
    for (int i = 0; i < levels; ++i) {
        auto r = std::make_shared<LevelInfo>("1001", "mobileuser");
        r->setHighScore(10000 + i * 37);
        r->setStars(1 + i % 3);
        l.push_back(r);
    }
    blob->setLevelsInfo(l);
    std::vector<std::shared_ptr<PowerUp>> p;
    for (const char* name : {"AddFriends", "ExtendedGuide", "ExtraBubbles", "ScrollPeak"}) {
        auto r = std::make_shared<PowerUp>("1001", "mobileuser");
        r->setName(name);
        r->setValue(3);
        p.push_back(r);
    }
    blob->setPowerUps(p);
    for (int i = 0; i < friends; ++i) {
        const std::string q = "10000000000" + std::to_string(i);
        auto b = std::make_shared<FriendBubble>("1001", "mobileuser");
        b->setQid(q);
        b->setScore(i * 11);
        b->setType(std::to_string(i % 4));
        blob->setFriendBubbleHash(q, b);
        auto f = std::make_shared<FriendInfo>("1001", "mobileuser");
        f->setQid(q);
        f->setLastEnergyAsk(1700000000 + i);
        blob->setFriendInfoHash(q, f);
    }
    for (int i = 0; i < 50; ++i) {
        auto pr = std::make_shared<Promotion>("1001", "mobileuser");
        pr->setKey("promo" + std::to_string(i));
        blob->setPromotionHash(pr->key(), pr);
    }
    for (int i = 0; i < 400; ++i) {
        auto d = std::make_shared<DeltaData>("1001", "mobileuser");
        d->setId(std::to_string(900000 + i));
        blob->setProcessedDeltaBlobIds(d->id(), d);
    }
    return blob;
}

void BM_BlobSerialise(benchmark::State& state) {
    auto blob = bigBlob(int(state.range(0)), int(state.range(1)));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = blob->serialize().dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_BlobSerialise)->Args({100, 100})->Args({900, 500})->Unit(benchmark::kMicrosecond);

void BM_BlobReadBack(benchmark::State& state) {
    const std::string text = bigBlob(int(state.range(0)), int(state.range(1)))->serialize().dump();
    for (auto _ : state) {
        auto blob = std::make_shared<MobileUserData>("1001", "mobileuser");
        blob->unserialize(Json::parse(text));
        benchmark::DoNotOptimize(blob);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BlobReadBack)->Args({100, 100})->Args({900, 500})->Unit(benchmark::kMicrosecond);

// The save after a level on a full profile (every level reached, hundreds of friends): one
// level's score and stars and the wallet changed, the blob written, its patch against the copy
// the server holds made and the whole copy's checksum taken, as the save does before it sends.
// Reported: the whole upload's bytes against the patch's.
void BM_FullProfileSaveAfterALevel(benchmark::State& state) {
    auto blob = bigBlob(900, 500);
    std::string held = blob->serialize().dump();
    size_t full = 0, patch = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto levels = blob->levelsInfo();
        auto& level = levels[size_t(round * 37) % levels.size()];
        level->setHighScore(level->highScore() + 1234);
        level->setStars(3);
        blob->setCoins(int32_t(5000 + round));
        blob->setCash(int32_t(900 - round % 100));
        ++round;
        state.ResumeTiming();
        std::string text = blob->serialize().dump();
        std::string p = dorvak::RDiff().genDiff2(held, text);
        std::string sum = platform::md5Hex(text);
        benchmark::DoNotOptimize(sum);
        full = text.size();
        patch = p.size();
        held = std::move(text);
    }
    state.counters["full_bytes"] = double(full);
    state.counters["patch_bytes"] = double(patch);
    state.counters["patch_ratio"] = full ? double(patch) / double(full) : 0;
}
BENCHMARK(BM_FullProfileSaveAfterALevel)->Unit(benchmark::kMillisecond);

// The write before the frame that shows a change, on a full profile: the blob written and kept
// as the device's copy in the client's local copy cache (beside the server version it rests on),
// the store's file replaced whole and synced to the disk, as the model manager does each frame
// that follows a change. The disk is the machine's own (a temporary storage folder).
void BM_FullProfileKeptOnTheDevice(benchmark::State& state) {
    platform::Storage::resetForTests();
    platform::KeyValueStore::resetForTests();
    auto blob = bigBlob(900, 500);
    auto client = dorvak::Dorvak::create();
    client->init("0.0.0", Json{{"dv_services_url", "https://dv.example/"}, {"mqs_url", "https://mqs.example/"}});
    auto store = std::make_shared<dorvak::PersistentLocalStore>("dorvak-1001");
    client->setLocalstore(store);
    // The server's version the changes rest on, as after a login.
    const std::string held = blob->serialize().dump();
    store->set("mobileuser:c1", Json{{"value", platform::KeyValueStore::bytesValue(held)}, {"header", Json::object()}});
    store->set("mobileuser:pristine", "c1");
    store->set("mobileuser:latest", "c1");
    store->sync();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto levels = blob->levelsInfo();
        auto& level = levels[size_t(round * 37) % levels.size()];
        level->setHighScore(level->highScore() + 1234);
        blob->setCoins(int32_t(5000 + round++));
        state.ResumeTiming();
        auto kept = client->storage()->keepLocalCopy("mobileuser", blob->serialize().dump(), "c1");
        if (!kept.ok) {
            state.SkipWithError(kept.error.c_str());
            break;
        }
    }
    auto text = platform::Storage::readFile(platform::FileKeyValueStore::pathFor("dorvak-1001"));
    state.counters["file_bytes"] = double(text ? text->size() : 0);
    platform::KeyValueStore::resetForTests();
    platform::Storage::resetForTests();
}
BENCHMARK(BM_FullProfileKeptOnTheDevice)->Unit(benchmark::kMillisecond);

// One pull's answer of n deltas from in-game friends: read, deduplicated, applied and recorded
// in the blob (the save goes to no server here).
void BM_DeltaPullPass(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<dorvak::Delta> deltas;
    Json friends = Json::object();
    for (int i = 0; i < n; ++i) {
        const std::string q = "f" + std::to_string(i % 100);
        friends[q] = {{"firstName", "F"}};
        dorvak::Delta d;
        d.id = std::to_string(i + 1);
        d.sender = q;
        Json payload = i % 2 ? Json{{"dataClassName", MobileEnergyUpdateDeltaBlob::KIND}, {"sender", q}}
                             : Json{{"dataClassName", MobileBubbleUpdateDeltaBlob::KIND},
                                    {"type", "1"},
                                    {"score", 40},
                                    {"sender", q}};
        d.value = payload.dump();
        deltas.push_back(std::move(d));
    }
    for (auto _ : state) {
        state.PauseTiming();
        platform::ResetList::resetForTests(platform::Layer::pondaro);
        GlobalEngine::qid = "1001";
        ProfileLink::current().inGameFriends = [friends] { return friends; };
        auto blob = std::make_shared<MobileUserData>("1001", "mobileuser");
        blob->unserialize(nullptr);
        ModelManager::instance().loadModel(blob, "1001", "mobileuser");
        DeltaBlobHandler handler;
        state.ResumeTiming();
        handler.takePull(deltas);
        benchmark::DoNotOptimize(blob->processedDeltaBlobIds().size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_DeltaPullPass)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
