#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/interfaces/IStorageHandler.h"
#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"
#include "platform/WriteResult.h"

namespace dorvak {
class Dorvak;
}

namespace platform {
class MainLoop;
}

namespace pondaro {

class BaseModel;
class MobileUserData;
class ModelEvent;
struct StoreDelivery;

// User id -> (blob name -> model).
using ModelMap = std::map<std::string, std::map<std::string, std::shared_ptr<BaseModel>>>;

// (success, message, code, the caller's callback object: the store delivery the save carries)
using SaveBlobsCallback = std::function<void(bool success, const std::string& message, int32_t code,
                                             const std::shared_ptr<StoreDelivery>& cbObject)>;

// One save request, carried through the storage handler back to the completion: it holds the
// models and the client of its own time, so a save queued across a new login finishes against
// what it was made with.
struct SaveMeta {
    std::string n;                           // "<request number>:<initialize count>"
    std::shared_ptr<StoreDelivery> cbObject; // the caller's record, handed back with the answer
    std::shared_ptr<ModelMap> blobs;
    SaveBlobsCallback callback;
    std::shared_ptr<dorvak::Dorvak> dorvak;
    std::string qid;
    std::string otherQid;
};

// The one keeper of the loaded blob models: collects the changed blobs and saves them through
// the registered storage handler on a timer or on request, queues saves while one is in flight
// or the network is off, and resolves a version conflict by fetching the server's copy.
//
// Two writes, two promises. Every change is written to the device's own copy (the client's
// local copy cache on disk) before the next frame is drawn, at deactivation and at every
// saveBlobsNow, whatever the network switch says: a kill loses nothing the player was shown.
// Only the upload waits (for the level to end, for the network, for a retry), on the designed
// timer and queue. A local write that fails is told to the player once, on screen, and play goes
// on; while a change is not on disk, the program's end says so (unkeptAtExit).
class ModelManager : public platform::EventDispatcher {
public:
    static ModelManager& instance();
    // The current player's "mobileuser" model, or null.
    static std::shared_ptr<MobileUserData> loggedInUserBlob();
    // A successful save's message is the blob's new version; one ending in "+dirty" was kept as
    // the device's copy only (offline), and the server has not seen it yet.
    static bool keptOnDeviceOnly(const std::string& saveMessage);
    static void resetForTests();

    ModelManager();
    ~ModelManager() override;

    bool isInitialized() const { return m_models != nullptr; }
    // Drops the models of earlier logins, makes a new game-server client with the token, registers
    // the storage handler when none is, and starts the save timer once.
    void initialize(const std::string& dvUrl, const std::string& mqsUrl, const std::string& token);
    void fetchUserModels(const std::vector<std::string>& blobNames, IStorageHandler::FetchCompletion completion);
    void loadModel(std::shared_ptr<BaseModel> model, const std::string& userId, const std::string& blobName);
    std::shared_ptr<BaseModel> getModel(const std::string& userId, const std::string& blobName) const;
    static std::shared_ptr<BaseModel> getModel(const std::string& userId, const std::string& blobName,
                                               const std::shared_ptr<ModelMap>& models);

    // Asks for a save of every changed blob. The changes are first written to the device's copy
    // (keepLocalCopy); the answer says whether all of them are on its disk now. The upload
    // follows as designed: at once, or queued while a save is in flight or the network switch is
    // off, and sent later. The callback tells how the upload of this request ended, once per
    // blob it names:
    // - (true, new version, 0): the server holds the blob;
    // - (true, "<version>+dirty", 0): offline, kept on the device only (keptOnDeviceOnly), sent
    //   at the next online run;
    // - (true, "Nothing to save.", 0): nothing had changed; called at once;
    // - (false, why, code): not saved; code 30 (IO_ERROR) when offline the device's disk refused
    //   it, else the server's or the connection's code.
    // It is never called for a version conflict (the "model_sync" event tells that outcome),
    // nor while the request waits in the queue.
    bool saveBlobsNow(SaveBlobsCallback callback = nullptr, std::shared_ptr<StoreDelivery> cbObject = nullptr,
                      bool forceQueue = false);
    // Writes every blob changed since its last local write to the device's copy at once, whole or
    // not at all (no request, no event). Success when all of them are on disk, also when nothing
    // had changed; a failure says why (a full disk, no permission), the older copy staying whole
    // and the blobs listed until a later write succeeds (the next change, deactivation or call
    // tries again). What a store needs to know before it calls a grant safe.
    platform::WriteResult keepLocalCopy();
    // The failure of the last local write while a change is still not on the device's disk;
    // a success when every change is.
    const platform::WriteResult& localCopyFault() const { return m_localFault; }
    // The same for the program's end, without making the manager (a success when there is none).
    static platform::WriteResult unkeptAtExit();
    bool isDirty() const;
    void saveBlobsNextFrame();
    // The conflict sync ("$OutOfSync" is shown meanwhile): the server's copy wins, this device's
    // changes it lacks are applied to it again (PlayerProManager::rebuildAfterConflict), and that
    // copy is saved at once.
    void syncDirtyModel(std::shared_ptr<SaveMeta> meta = nullptr);
    bool processBlobSaveQueue();
    bool isProcessing() const { return m_blobSavingIsBusy; }
    bool isComplete() const { return m_saveBlobQueue.empty(); }
    void blobSavingIsBusyState(bool busy, const std::string& key);
    void resetFullModelSync();
    // Change reports of the blob records and the storage handler.
    void addDirtyChange(const std::optional<std::string>& userId, const std::optional<std::string>& blobName,
                        const std::string& location);
    void checkBlobSync(const std::string& blobName, IStorageHandler::CheckCompletion completion);
    void saveAndReset();

    // The completion every blob save reports to.
    void onSaveBlobComplete(bool success, const std::string& message, int32_t code,
                            const std::shared_ptr<SaveMeta>& meta);

    // For tests and tools.
    size_t queueLength() const { return m_saveBlobQueue.size(); }
    const std::vector<std::string>& busySaves() const { return _busySaves; }
    const IStorageHandler::DirtyMap* dirtyBlobs() const { return m_dirtyBlobs.get(); }
    std::shared_ptr<ModelMap> models() const { return m_models; }
    double lastFullModelSync() const { return m_lastFullModelSync; }
    static int32_t initCount() { return _nInits; }

private:
    struct QueueEntry {
        IStorageHandler::DirtyMap dirtyBlobs;
        std::shared_ptr<SaveMeta> saveMeta;
    };
    static std::shared_ptr<IStorageHandler> handler();
    double now() const;
    void onNetworkEnabled();
    void onTimer();
    void conditionallySaveBlobs();
    void doSave(const IStorageHandler::DirtyMap& dirty, const std::shared_ptr<SaveMeta>& meta);
    void pushToSaveBlobQueue(IStorageHandler::DirtyMap dirty, std::shared_ptr<SaveMeta> meta);
    IStorageHandler::SaveCompletion completion();
    void creditAfterSync(const std::shared_ptr<SaveMeta>& meta, const std::shared_ptr<MobileUserData>& deviceCopy);
    void syncFailed(const std::shared_ptr<SaveMeta>& meta);
    void onBeforeDraw();
    void showLocalFaultNotice();

    static inline int32_t _nMeta = 0;
    static inline int32_t _nInits = 0;
    std::vector<std::string> _busySaves;
    std::shared_ptr<ModelMap> m_models;
    std::shared_ptr<IStorageHandler::DirtyMap> m_dirtyBlobs;
    std::shared_ptr<ModelEvent> m_dirtyFrame;
    double m_lastFullModelSync = 0;
    bool m_blobSavingIsBusy = false;
    uint64_t m_timer = 0;
    std::weak_ptr<platform::MainLoop> timerLoop_; // the loop the timer runs on
    bool m_forceQueue = false;
    std::vector<QueueEntry> m_saveBlobQueue;
    IStorageHandler::DirtyMap m_unkept; // blobs changed since their last local write
    bool m_localPending = false;        // a change since the last local write was tried
    platform::WriteResult m_localFault; // why the device's copy lags behind, if it does
    bool m_noticeDue = false;           // the player is to be told, once no dialog is up
    bool m_noticeShown = false;         // told once a run
    uint64_t m_beforeDraw = 0;
    std::weak_ptr<platform::MainLoop> drawLoop_; // the loop the before-draw hook is on
    platform::ListenerToken networkListener_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
