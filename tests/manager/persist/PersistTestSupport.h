#pragma once
// Shared set-up of the persistence tests: every registry back to its start, and a model manager
// that holds one loaded user blob.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../app/GameTestSupport.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "manager/ArtDialogManager.h"
#include "services/ServiceLocator.h"

namespace persisttest {

// Records every model event the manager sends.
struct EventLog {
    std::vector<std::string> types;
    std::vector<pondaro::ModelEvent::Changes> frames;
    std::vector<std::tuple<std::string, bool, std::string, int32_t>> saves;
    void attach(pondaro::ModelManager& mm) {
        for (const auto& t : {pondaro::ModelEvent::FRAME_UPDATE, pondaro::ModelEvent::MODEL_DIRTY,
                              pondaro::ModelEvent::MODEL_FLUSH, pondaro::ModelSaveEvent::MODEL_SAVE,
                              pondaro::ModelSaveEvent::MODEL_SYNC, pondaro::ModelSaveEvent::MODEL_SAVE_FAIL}) {
            mm.addEventListener(t, [this](platform::Event& e) {
                types.push_back(e.type());
                if (auto* s = dynamic_cast<pondaro::ModelSaveEvent*>(&e))
                    saves.emplace_back(s->type(), s->success, s->msg, s->code);
                else if (auto* m = dynamic_cast<pondaro::ModelEvent*>(&e);
                         m && e.type() == pondaro::ModelEvent::FRAME_UPDATE)
                    frames.push_back(m->changes());
            });
        }
    }
    int count(const std::string& type) const { return int(std::count(types.begin(), types.end(), type)); }
};

// A loaded user blob of the player `qid`, held by the model manager.
inline std::shared_ptr<pondaro::MobileUserData> loadedBlob(const std::string& qid = "1001",
                                                           const nlohmann::ordered_json& data = nullptr) {
    auto blob = std::make_shared<pondaro::MobileUserData>(qid, "mobileuser");
    blob->unserialize(data);
    pondaro::ModelManager::instance().loadModel(blob, qid, "mobileuser");
    return blob;
}

} // namespace persisttest

namespace persisttest {

// A storage handler the test answers by hand; it keeps the busy keys the way the real one does.
class FakeHandler : public pondaro::IStorageHandler {
public:
    struct Save {
        DirtyMap dirty;
        SaveCompletion completion;
        std::shared_ptr<pondaro::SaveMeta> meta;
        std::string key;
        bool answered = false;
    };
    std::vector<Save> saves;
    std::vector<FetchCompletion> fetches;
    std::vector<std::string> checks;
    int resets = 0;

    void fetchUserBlobs(const std::vector<std::string>&, FetchCompletion completion) override {
        fetches.push_back(std::move(completion));
    }
    void saveBlobs(const DirtyMap& dirty, SaveCompletion completion, std::shared_ptr<pondaro::SaveMeta> meta) override {
        std::string key = meta->n + ":0";
        pondaro::ModelManager::instance().blobSavingIsBusyState(true, key);
        saves.push_back({dirty, std::move(completion), std::move(meta), key});
    }
    void saveSingleChange(const std::string&, const nlohmann::ordered_json&, const nlohmann::ordered_json&,
                          Completion) override {}
    void fetchFriendBlobs(const std::string&, const std::vector<std::string>&, FetchCompletion) override {}
    void checkBlobSync(const std::string& name, CheckCompletion completion) override {
        checks.push_back(name);
        if (completion) completion(false);
    }
    void reset() override { ++resets; }

    // The device's copy: every local write that held, with what it kept; a failing localFault
    // makes them fail that way.
    struct Kept {
        std::string user, name;
        nlohmann::ordered_json content;
    };
    std::vector<Kept> kept;
    platform::WriteResult localFault;
    platform::WriteResult keepLocalCopy(const std::string& user, const std::string& name,
                                        const pondaro::BaseModel& model) override {
        if (!localFault) return localFault;
        kept.push_back({user, name, model.serialize()});
        return platform::WriteResult::success();
    }

    // Answers save i the way the real handler does: a failure lists the blob again.
    void answer(size_t i, bool success, const std::string& message, int32_t code) {
        auto& s = saves.at(i);
        s.answered = true;
        auto& mm = pondaro::ModelManager::instance();
        if (!success) {
            for (const auto& [user, names] : s.dirty)
                for (const auto& name : names) {
                    mm.addDirtyChange(user, name, "");
                    if (auto m = pondaro::ModelManager::getModel(user, name, s.meta->blobs)) m->setDirtyFlag();
                }
        }
        mm.blobSavingIsBusyState(false, s.key);
        s.completion(success, message, code, s.meta);
        mm.resetFullModelSync();
    }
};

// A run with the root of the screens and a model manager over a FakeHandler, holding one loaded
// user blob of player 1001. `prepare` puts in place what a test wants before the manager starts,
// `beforeLoad` what must see the blob arrive.
class LoadedBlobTest : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetAll();
        main = pondaro::GameMain::create();
        prepare();
        handler = std::make_shared<FakeHandler>();
        qdk::ServiceLocator::getInstance().setService<pondaro::IStorageHandler>(handler);
        pondaro::GlobalEngine::qid = "1001";
        mm().initialize("http://127.0.0.1:9/dv/", "http://127.0.0.1:9/mqs/", "");
        beforeLoad();
        blob = loadedBlob("1001");
    }
    void TearDown() override {
        pondaro::ArtDialogManager::resetForTests();
        main.reset();
        gametest::resetAll();
    }
    virtual void prepare() {}
    virtual void beforeLoad() {}
    static pondaro::ModelManager& mm() { return pondaro::ModelManager::instance(); }

    std::shared_ptr<pondaro::GameMain> main;
    std::shared_ptr<FakeHandler> handler;
    std::shared_ptr<pondaro::MobileUserData> blob;
};

} // namespace persisttest
