/*
 * Gathers reported blob changes and brings them to two places: the device's copy and, through the
 * storage handler, the server. addDirtyChange lists each changed blob once for either target, and
 * the two lists empty separately, the local one as writes succeed, the upload one as soon as a
 * save request takes it. The interval timer and direct requests start uploads, which go straight
 * to the handler or wait in a queue. Answers return through onSaveBlobComplete, which reports
 * them, offers a retry or starts the conflict sync. A model has to be loaded for a user before
 * changes of that user count.
 */
#include "engine/model/ModelManager.h"

#include "dorvak/client/Auth.h"
#include "dorvak/client/Dorvak.h"
#include "dorvak/client/ErrorCodes.h"
#include "engine/GlobalEngine.h"
#include "engine/classes/DorvakHandler.h"
#include "engine/classes/ProfileLink.h"
#include "engine/model/BaseModel.h"
#include "engine/model/ModelEvent.h"
#include "engine/model/PersistEvents.h"
#include "engine/models/MobileUserData.h"
#include "kit/Navigator.h"
#include "kit/RunSettings.h"
#include "logging/Logger.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "qdk/managers/NetworkManager.h"
#include "services/ServiceLocator.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<ModelManager>();
    return logger;
}
std::unique_ptr<ModelManager> s_instance;

// Milliseconds, as they are compared with differences of now(). A setting of zero or less falls
// back to the default, so the timer never gets an interval of zero.
double fullModelSyncTime() { return RunSettings::fullModelSyncTime > 0 ? RunSettings::fullModelSyncTime : 10000; }
double resaveBlobTime() { return RunSettings::resaveBlobTime > 0 ? RunSettings::resaveBlobTime : 4000; }
} // namespace

ModelManager& ModelManager::instance() {
    if (!s_instance) s_instance = std::make_unique<ModelManager>();
    return *s_instance;
}

// Reads an existing manager only, so asking does not create one. The blob type list must not be
// empty; its first entry names the profile, and a model of another class under that name gives
// null.
std::shared_ptr<MobileUserData> ModelManager::loggedInUserBlob() {
    if (!s_instance) return nullptr;
    return std::dynamic_pointer_cast<MobileUserData>(
        s_instance->getModel(GlobalEngine::qid, GlobalEngine::blobTypes().front()));
}

ModelManager::ModelManager() {
    networkListener_ = qdk::NetworkManager::instance().addEventListener(
        qdk::NetworkManager::NETWORK_ENABLED, [this, watch = alive_.watch()](platform::Event&) {
            if (watch) onNetworkEnabled();
        });
}

// The manager may outlive the loop, so each handle is given back only if the loop that issued it
// still exists.
ModelManager::~ModelManager() {
    if (auto loop = timerLoop_.lock()) loop->clearTimer(m_timer);
    if (auto loop = drawLoop_.lock()) loop->removeBeforeDrawListener(m_beforeDraw);
}

void ModelManager::resetForTests() {
    s_instance.reset();
    _nMeta = 0;
    _nInits = 0;
}

double ModelManager::now() const { return double(platform::MainLoop::instance().nowMs()); }

std::shared_ptr<IStorageHandler> ModelManager::handler() {
    return qdk::ServiceLocator::getInstance().getService<IStorageHandler>();
}

void ModelManager::initialize(const std::string& dvUrl, const std::string& mqsUrl, const std::string& token) {
    ++_nInits;
    // The models of the earlier login go: what they hold reaches the device first.
    keepLocalCopy();
    // Has to come after keepLocalCopy, which works from this list and looks the models up in
    // m_models.
    m_unkept.clear();
    // New maps rather than cleared ones: a SaveMeta of the earlier login shares the old model map
    // and must go on seeing its models.
    m_models = std::make_shared<ModelMap>();
    m_dirtyBlobs = std::make_shared<IStorageHandler::DirtyMap>();
    m_lastFullModelSync = now();
    auto client = dorvak::Dorvak::create();
    GlobalEngine::dorvak = client;
    client->init("0.0.0", {{"dv_services_url", dvUrl}, {"mqs_url", mqsUrl}});
    try {
        client->authService().setAuthorization(token);
    } catch (const std::exception&) {
        // A token the client cannot read is refused by the server at the first request.
    }
    // A handler registered beforehand, such as the one in memory, stays in use.
    if (!handler()) qdk::ServiceLocator::getInstance().setService<IStorageHandler>(std::make_shared<DorvakHandler>());
    // A second login keeps the running timer. An expired loop means the stored id belongs to a
    // loop that is gone, so a new timer is started on the current one.
    if (!m_timer || timerLoop_.expired()) {
        auto watch = alive_.watch();
        timerLoop_ = platform::MainLoop::instancePtr();
        m_timer = platform::MainLoop::instance().setInterval(int64_t(fullModelSyncTime()), [this, watch] {
            if (watch) onTimer();
        });
    }
    if (!m_beforeDraw || drawLoop_.expired()) {
        auto watch = alive_.watch();
        drawLoop_ = platform::MainLoop::instancePtr();
        m_beforeDraw = platform::MainLoop::instance().addBeforeDrawListener([this, watch] {
            if (watch) onBeforeDraw();
        });
    }
}

void ModelManager::fetchUserModels(const std::vector<std::string>& blobNames,
                                   IStorageHandler::FetchCompletion completion) {
    auto h = handler();
    if (!h) {
        log()->error("No storage handler registered; cannot fetch blobs.");
        // Null is the answer for a failed fetch; syncDirtyModel tests for it.
        if (completion) completion(nullptr);
        return;
    }
    h->fetchUserBlobs(blobNames, std::move(completion));
}

// Works before initialize too, and isInitialized() is true from then on. Loading the same user and
// name again replaces the earlier model. The user also gets an empty list of dirty names, which
// isDirty does not count as a change.
void ModelManager::loadModel(std::shared_ptr<BaseModel> model, const std::string& userId, const std::string& blobName) {
    if (!m_models) m_models = std::make_shared<ModelMap>();
    if (!m_dirtyBlobs) m_dirtyBlobs = std::make_shared<IStorageHandler::DirtyMap>();
    (*m_models)[userId][blobName] = std::move(model);
    (*m_dirtyBlobs)[userId];
}

std::shared_ptr<BaseModel> ModelManager::getModel(const std::string& userId, const std::string& blobName) const {
    return getModel(userId, blobName, m_models);
}

std::shared_ptr<BaseModel> ModelManager::getModel(const std::string& userId, const std::string& blobName,
                                                  const std::shared_ptr<ModelMap>& models) {
    if (!models) return nullptr;
    auto u = models->find(userId);
    if (u == models->end()) return nullptr;
    auto b = u->second.find(blobName);
    return b == u->second.end() ? nullptr : b->second;
}

bool ModelManager::isDirty() const {
    if (!m_dirtyBlobs) return false;
    for (const auto& [user, names] : *m_dirtyBlobs)
        if (!names.empty()) return true;
    return false;
}

bool ModelManager::saveBlobsNow(SaveBlobsCallback callback, std::shared_ptr<StoreDelivery> cbObject, bool forceQueue) {
    // The result is settled here, before the upload is chosen, so it speaks of the device's disk
    // alone.
    const bool kept = keepLocalCopy().ok;
    // The flag outlasts this call: it stays set until processBlobSaveQueue has taken the last
    // waiting entry.
    if (forceQueue) m_forceQueue = true;
    auto meta = std::make_shared<SaveMeta>();
    // The first request after the first login is "0:1", the next "1:1"; after a second login the
    // numbering runs on with "2:2".
    meta->n = std::to_string(_nMeta++) + ":" + std::to_string(_nInits);
    meta->cbObject = std::move(cbObject);
    meta->blobs = m_models;
    meta->callback = std::move(callback);
    meta->dorvak = GlobalEngine::dorvak;
    meta->qid = GlobalEngine::qid;
    meta->otherQid = GlobalEngine::otherQid;
    if (!isDirty()) {
        if (meta->callback) meta->callback(true, "Nothing to save.", 0, meta->cbObject);
        return kept;
    }
    // The request gets its own copy of the list, and m_dirtyBlobs starts empty again below, so a
    // change reported after this call belongs to the next save.
    IStorageHandler::DirtyMap dirty = *m_dirtyBlobs;
    if (m_blobSavingIsBusy || GlobalEngine::disableNetwork()) {
        pushToSaveBlobQueue(std::move(dirty), meta);
    } else if (m_forceQueue) {
        // The request joins the end of the queue and the front entry is sent, which may be an
        // older one: with two waiting, this becomes the third and the first goes out.
        pushToSaveBlobQueue(std::move(dirty), meta);
        processBlobSaveQueue();
    } else {
        doSave(dirty, meta);
    }
    m_dirtyBlobs = std::make_shared<IStorageHandler::DirtyMap>();
    return kept;
}

platform::WriteResult ModelManager::keepLocalCopy() {
    // Cleared before the attempt, so a failing disk is not tried again at every frame; a new
    // change sets it again.
    m_localPending = false;
    if (m_unkept.empty()) return platform::WriteResult::success();
    auto h = handler();
    platform::WriteResult result;
    for (auto user = m_unkept.begin(); user != m_unkept.end();) {
        auto& names = user->second;
        for (auto name = names.begin(); name != names.end();) {
            auto model = getModel(user->first, *name);
            platform::WriteResult one;
            if (model && h) {
                try {
                    one = h->keepLocalCopy(user->first, *name, *model);
                } catch (const std::exception& e) {
                    // An exception becomes a failure of this one blob, and the loop goes on with
                    // the others.
                    one = platform::WriteResult::failure("blob " + *name + " not kept: " + e.what());
                }
            }
            if (one.ok) {
                name = names.erase(name);
            } else {
                // The first failure is the one returned, though every blob is tried. If the second
                // of three fails, the first and third leave the list and the second stays with its
                // error reported.
                if (result.ok) result = one;
                ++name;
            }
        }
        // A user without names left is removed, so an empty map means that nothing is waiting for
        // a local write.
        user = names.empty() ? m_unkept.erase(user) : std::next(user);
    }
    if (!result.ok) {
        // Logged only when writes begin to fail, not at each failure after that; the recovery
        // below is logged once in the same way.
        if (m_localFault.ok) log()->error("Progress not kept on this device: " + result.error);
        m_localFault = result;
        if (!m_noticeShown) m_noticeDue = true;
    } else if (!m_localFault.ok) {
        log()->info("Progress kept on this device again");
        m_localFault = result;
    }
    return result;
}

platform::WriteResult ModelManager::unkeptAtExit() {
    if (!s_instance) return platform::WriteResult::success();
    // A last try: the change may be the one after the last frame.
    if (s_instance->m_localPending) s_instance->keepLocalCopy();
    // The recorded fault rather than the result of the try above, so an earlier failure still
    // counts when nothing new was pending.
    return s_instance->m_localFault;
}

void ModelManager::onBeforeDraw() {
    // Changes made since the last draw are written together, so a blob changed many times in one
    // frame is written once.
    if (m_localPending) keepLocalCopy();
    // Not over another dialog: showing one drops the open one's callbacks.
    if (m_noticeDue && !PersistEvents::dialogShowing()) showLocalFaultNotice();
}

void ModelManager::showLocalFaultNotice() {
    m_noticeDue = false;
    // Stays set, so keepLocalCopy does not ask for the notice a second time.
    m_noticeShown = true;
    const char* text = "$SaveFailed";
    switch (m_localFault.fault()) {
    case platform::WriteResult::Fault::NoSpace: text = "$SaveNoSpace"; break;
    case platform::WriteResult::Fault::NoPermission: text = "$SaveNoPermission"; break;
    default: break;
    }
    PersistEvents::showAlert(RunSettings::locString("$Warning"), RunSettings::locString(text),
                             RunSettings::locString("$OK"));
}

bool ModelManager::keptOnDeviceOnly(const std::string& saveMessage) {
    static const std::string dirty = "+dirty";
    // The length test comes first because the subtraction is unsigned and would wrap for a short
    // message. "17+dirty" gives true; "17" has two characters against six and gives false.
    return saveMessage.size() >= dirty.size() &&
           saveMessage.compare(saveMessage.size() - dirty.size(), dirty.size(), dirty) == 0;
}

// Starts no save itself: it moves the last sync back by one full interval, so the next timer tick
// finds the time elapsed. With an interval of 10000 and now at 50000 the mark becomes 40000, and
// the difference is no longer below 10000. Entries waiting in the queue still go first.
void ModelManager::saveBlobsNextFrame() { m_lastFullModelSync = now() - fullModelSyncTime(); }

void ModelManager::pushToSaveBlobQueue(IStorageHandler::DirtyMap dirty, std::shared_ptr<SaveMeta> meta) {
    m_saveBlobQueue.push_back({std::move(dirty), std::move(meta)});
}

IStorageHandler::SaveCompletion ModelManager::completion() {
    // An answer that arrives after the manager is gone is dropped, and the request's callback is
    // then not called either.
    auto watch = alive_.watch();
    return
        [this, watch](bool success, const std::string& message, int32_t code, const std::shared_ptr<SaveMeta>& meta) {
            if (watch) onSaveBlobComplete(success, message, code, meta);
        };
}

void ModelManager::doSave(const IStorageHandler::DirtyMap& dirty, const std::shared_ptr<SaveMeta>& meta) {
    auto h = handler();
    if (!h) {
        log()->error("No storage handler registered; cannot save blobs.");
        return;
    }
    h->saveBlobs(dirty, completion(), meta);
    // Time counts from handing the save over, not from its answer; the periodic save and the
    // unforced queue both measure from here.
    m_lastFullModelSync = now();
}

// Sends at most one entry, the oldest, and returns true only if one was passed to doSave.
bool ModelManager::processBlobSaveQueue() {
    if (m_saveBlobQueue.empty()) return false;
    if (m_blobSavingIsBusy || GlobalEngine::disableNetwork()) {
        // A blocked try restarts the wait: blocked at 20000 with a resave time of 4000, an
        // unforced entry goes out at 24000 at the earliest.
        m_lastFullModelSync = now();
        return false;
    }
    if (!m_forceQueue && now() - m_lastFullModelSync < resaveBlobTime()) return false;
    // The entry leaves the queue before doSave, so a call that comes back here during the save
    // cannot send it twice.
    QueueEntry entry = std::move(m_saveBlobQueue.front());
    m_saveBlobQueue.erase(m_saveBlobQueue.begin());
    if (m_forceQueue && m_saveBlobQueue.empty()) m_forceQueue = false;
    doSave(entry.dirtyBlobs, entry.saveMeta);
    return true;
}

void ModelManager::onNetworkEnabled() {
    // Set first, so the waiting entries skip the resave time. With an empty queue the flag stays
    // set and the next save request passes through the queue.
    m_forceQueue = true;
    processBlobSaveQueue();
}

void ModelManager::onTimer() {
    if (m_dirtyFrame) {
        // Taken out of the member before the dispatch: a change reported by a listener opens a new
        // frame event instead of growing the one being delivered.
        auto frame = std::move(m_dirtyFrame);
        m_dirtyFrame.reset();
        dispatchEvent(*frame);
    }
    // Older requests go first, one per tick; the periodic save waits until the queue is empty.
    if (!m_saveBlobQueue.empty()) {
        processBlobSaveQueue();
        return;
    }
    conditionallySaveBlobs();
}

void ModelManager::conditionallySaveBlobs() {
    if (now() - m_lastFullModelSync < fullModelSyncTime()) return;
    ModelEvent flush(ModelEvent::MODEL_FLUSH);
    // Sent before the save, so changes that listeners report in answer are part of it. When
    // nothing is dirty the sync time does not move, and the flush is sent again at the next tick.
    dispatchEvent(flush);
    saveBlobsNow();
}

void ModelManager::blobSavingIsBusyState(bool busy, const std::string& key) {
    if (busy) {
        _busySaves.push_back(key);
    } else {
        // Removes one entry only. A key reported busy twice must be released twice before saving
        // counts as idle, and releasing an unknown key does nothing.
        auto it = std::find(_busySaves.begin(), _busySaves.end(), key);
        if (it != _busySaves.end()) _busySaves.erase(it);
    }
    m_blobSavingIsBusy = !_busySaves.empty();
}

void ModelManager::resetFullModelSync() { m_lastFullModelSync = now(); }

void ModelManager::addDirtyChange(const std::optional<std::string>& userId, const std::optional<std::string>& blobName,
                                  const std::string& location) {
    if (!blobName || blobName->empty()) {
        log()->debug("Change without a blob name ignored: " + location);
        return;
    }
    const std::string user = userId.value_or("");
    // Passing this test also means m_dirtyBlobs exists, since both maps are created together.
    if (!m_models || !m_models->count(user)) {
        log()->warn("Preventing addDirtyChange for a user blob that doesn't exist in the model list: " + user);
        return;
    }
    // A change deep inside the blob makes the whole blob worth writing.
    if (auto top = getModel(user, *blobName)) top->setDirtyFlag();
    auto& names = (*m_dirtyBlobs)[user];
    // Names are listed once while locations are all kept: two changes in one blob give one name in
    // each list and two locations in the frame event.
    if (std::find(names.begin(), names.end(), *blobName) == names.end()) names.push_back(*blobName);
    auto& unkept = m_unkept[user];
    if (std::find(unkept.begin(), unkept.end(), *blobName) == unkept.end()) unkept.push_back(*blobName);
    m_localPending = true;
    if (!m_dirtyFrame) m_dirtyFrame = std::make_shared<ModelEvent>(ModelEvent::FRAME_UPDATE);
    m_dirtyFrame->addChange(user, location);
    // Goes out at once for each change and carries no location; the locations wait in the frame
    // event for the timer.
    ModelEvent dirty(ModelEvent::MODEL_DIRTY);
    dispatchEvent(dirty);
}

void ModelManager::checkBlobSync(const std::string& blobName, IStorageHandler::CheckCompletion completion) {
    auto h = handler();
    if (!h) {
        if (completion) completion(true);
        return;
    }
    h->checkBlobSync(blobName, std::move(completion));
}

void ModelManager::saveAndReset() {
    if (!isInitialized()) {
        log()->debug("saveAndReset before initialize: nothing to do.");
        return;
    }
    // The save is handed over or queued before the handler is reset.
    saveBlobsNow();
    if (auto h = handler()) h->reset();
}

void ModelManager::onSaveBlobComplete(bool success, const std::string& message, int32_t code,
                                      const std::shared_ptr<SaveMeta>& meta) {
    // Returns before the save event and the callback, so a conflict is heard of only through the
    // sync.
    if (!success && code == dorvak::ErrorCodes::VERSION_MISMATCH) {
        syncDirtyModel(meta);
        return;
    }
    auto callback = meta ? meta->callback : SaveBlobsCallback();
    const std::shared_ptr<StoreDelivery> cbObject = meta ? meta->cbObject : nullptr;
    if (!success && code == dorvak::ErrorCodes::UNKNOWN) {
        auto watch = alive_.watch();
        bool shown = PersistEvents::showRetryInternet(
            RunSettings::locString("$Error"), RunSettings::locString("$RetryInternet"),
            RunSettings::locString("$Retry"), RunSettings::locString("$Cancel"),
            [this, watch, callback, cbObject] {
                if (auto* main = Navigator::current()) main->changeMenu("logionMenu/loginMenu", "gameMenu");
                // A retry is a new request for whatever is dirty by then, with the same callback
                // and callback object.
                if (watch) saveBlobsNow(callback, cbObject);
            },
            [this, watch, callback, message, code] {
                if (auto* main = Navigator::current()) main->changeMenu("logionMenu/loginMenu", "gameMenu");
                if (!watch) return;
                ModelSaveEvent fail(ModelSaveEvent::MODEL_SAVE_FAIL, false, message, code);
                dispatchEvent(fail);
                // After a cancel the callback gets code 0 and no callback object, while the event
                // above carries the original message and code.
                if (callback) callback(false, "Save cancelled by user.", 0, nullptr);
            });
        if (shown) return;
        // No dialog while the network is off: the caller still hears that the save failed (the
        // blob is listed again, so a later save writes it).
    }
    ModelSaveEvent done(ModelSaveEvent::MODEL_SAVE, success, message, code);
    dispatchEvent(done);
    if (callback) callback(success, message, code, cbObject);
    // Each answer sends the next waiting entry, so a forced queue empties one save at a time
    // without the timer.
    if (m_forceQueue) processBlobSaveQueue();
}

void ModelManager::syncDirtyModel(std::shared_ptr<SaveMeta> meta) {
    PersistEvents::showMessage("", RunSettings::locString("$OutOfSync"));
    auto watch = alive_.watch();
    // The device's copy, replaced by the fetch: what it holds beyond the profile (applied gifts)
    // is carried onto the server's.
    std::shared_ptr<MobileUserData> deviceCopy = loggedInUserBlob();
    // The captured pointer keeps the old profile alive after the fetch has replaced it in the
    // model map.
    fetchUserModels(GlobalEngine::blobTypes(), [this, watch, meta, deviceCopy](const nlohmann::ordered_json& blobs) {
        if (!watch) return;
        // The out-of-sync message is closed before the retry dialog can open.
        PersistEvents::closeDialog();
        if (blobs.is_null()) {
            // The fetch failed: offer another try instead of leaving the message up for good.
            bool shown = PersistEvents::showRetryInternet(
                RunSettings::locString("$Error"), RunSettings::locString("$RetryInternet"),
                RunSettings::locString("$Retry"), RunSettings::locString("$Cancel"),
                [this, watch, meta] {
                    if (watch) syncDirtyModel(meta);
                },
                [this, watch, meta] {
                    if (watch) syncFailed(meta);
                });
            if (!shown) syncFailed(meta);
            return;
        }
        // Runs before the event, so listeners of "model_sync" find the profile already rebuilt and
        // its save requested.
        creditAfterSync(meta, deviceCopy);
        ModelSaveEvent synced(ModelSaveEvent::MODEL_SYNC, true, "dirty data sync complete", 0);
        dispatchEvent(synced);
    });
}

void ModelManager::syncFailed(const std::shared_ptr<SaveMeta>& meta) {
    ModelSaveEvent failed(ModelSaveEvent::MODEL_SYNC, false, "dirty data sync failed", dorvak::ErrorCodes::UNKNOWN);
    dispatchEvent(failed);
    if (meta && meta->callback)
        meta->callback(false, "dirty data sync failed", dorvak::ErrorCodes::UNKNOWN, meta->cbObject);
}

void ModelManager::creditAfterSync(const std::shared_ptr<SaveMeta>& meta,
                                   const std::shared_ptr<MobileUserData>& deviceCopy) {
    // The server's copy stands, and what this device did that it lacks is applied to it once
    // (each change has an id in the profile's ledger, the store's deliveries among them). The
    // meta game's synchroniser does it when there is one; else the profile is rebuilt here.
    auto blob = loggedInUserBlob();
    // A false answer means that nobody took over the merge, and the rebuild hook runs if one is
    // set and a profile is loaded. deviceCopy is null when no profile was loaded before the fetch.
    if (!PersistEvents::blobReplaced(blob, deviceCopy))
        if (auto& rebuild = ProfileLink::current().rebuildAfterConflict; rebuild && blob) rebuild(blob, deviceCopy);
    // The rebuilt copy goes out at once: what it took again must not wait for the timer. A request
    // that came with a callback object hears that save's answer; the others learn of the sync
    // from "model_sync".
    if (meta && meta->cbObject)
        saveBlobsNow(meta->callback, meta->cbObject);
    else
        saveBlobsNow();
}

namespace {
// The constant exists for its initializer, which registers the reset when the program's static
// objects are set up.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "ModelManager", [] { ModelManager::resetForTests(); });
} // namespace

} // namespace pondaro
