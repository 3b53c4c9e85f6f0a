/*
 * Pulls the player's pending deltas, applies the friends' requests and gifts in them, and deletes
 * the handled ones from the server. An answer goes from processDeltaBlobs through takePull, which
 * groups the records by kind, to processBlobs, which runs the processor registered for each kind.
 * Handled ids collect in _processedBlobs, are marked in the user blob and saved with it, and go to
 * removeProcessedDeltaBlobs once that save succeeds. Because the mark is saved before the
 * deletion, a delta that is pulled again is dropped as a duplicate instead of being applied twice.
 */
#include "engine/classes/DeltaBlobHandler.h"

#include <set>

#include "dorvak/client/Dorvak.h"
#include "dorvak/client/IStorage.h"
#include "engine/GlobalEngine.h"
#include "engine/classes/ProfileLink.h"
#include "engine/classes/mobile/runtime/RuntimeConstants.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "engine/model/ModelManager.h"
#include "engine/model/PersistEvents.h"
#include "engine/models/DeltaData.h"
#include "engine/models/FriendBubble.h"
#include "engine/models/MobileBubbleRequestDeltaBlob.h"
#include "engine/models/MobileBubbleUpdateDeltaBlob.h"
#include "engine/models/MobileEnergyRequestDeltaBlob.h"
#include "engine/models/MobileEnergyUpdateDeltaBlob.h"
#include "engine/models/MobileUserData.h"
#include "kit/ErrorSink.h"
#include "kit/RunSettings.h"
#include "logging/Logger.h"
#include "platform/JsonWriter.h"
#include "platform/ResetList.h"
#include "qdk/managers/NetworkManager.h"

namespace pondaro {

namespace {
std::unique_ptr<DeltaBlobHandler> s_instance;

const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<DeltaBlobHandler>();
    return logger;
}
// The friend-delta debug settings (MOBILE_DBH_DEBUG), read once the runtime values are there.
nlohmann::json s_deltaDebug;

// A status counts as success only with an integer error of 0. {"error": 0} gives 0, while
// {"error": "0"}, a status without the field, or one that is no object gives 1, a failure.
int32_t statusCode(const nlohmann::ordered_json& status) {
    if (status.is_object() && status.contains("error") && status["error"].is_number_integer())
        return status["error"].get<int32_t>();
    return 1;
}

// Exactly one character from 0 to 3: "2" passes, while "4", "12", an empty string and a missing
// type fail.
bool validBubbleType(const std::optional<std::string>& type) {
    return type && type->size() == 1 && (*type)[0] >= '0' && (*type)[0] <= '3';
}
} // namespace

DeltaBlobHandler& DeltaBlobHandler::instance() {
    if (!s_instance) {
        // Stored before the timer starts, because starting it also pulls at once, and code reached
        // from there may ask for instance() again.
        s_instance = std::make_unique<DeltaBlobHandler>();
        s_instance->startTimerForDeltaBlob();
    }
    return *s_instance;
}

bool DeltaBlobHandler::exists() { return s_instance != nullptr; }

void DeltaBlobHandler::resetForTests() {
    if (s_instance) s_instance->dispose();
    s_instance.reset();
    s_deltaDebug = nullptr;
}

void DeltaBlobHandler::debugMsg(const std::string& message) {
    // Its lines keep the registry's category, where they have always been read.
    static const auto debugLog = qdk::Logger::getLogger("pondaro.GlobalValue");
    // A value that is no object is set back to null below, so it is read again at each message
    // until an object is found. That object then stays until resetForTests.
    if (s_deltaDebug.is_null() && RuntimeManager::isInitialized()) {
        try {
            s_deltaDebug = RuntimeManager::instance().getJsonValue(RuntimeConstants::MOBILE_DBH_DEBUG);
        } catch (const std::exception&) {
            // A damaged value is as good as none; the next message tries again.
            s_deltaDebug = nullptr;
        }
        if (!s_deltaDebug.is_object()) s_deltaDebug = nullptr;
    }
    debugLog->debug(message);
    if (!s_deltaDebug.is_object()) return;
    auto text = [&](const char* key) -> std::string {
        auto it = s_deltaDebug.find(key);
        return it != s_deltaDebug.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // The switches are compared as text: the string "true" turns one on, but a JSON true does not,
    // since the helper returns an empty string for anything that is not a string.
    if (text("logToSplunk") != "true") return;
    if (text("logOnlyListedIDs") == "true") {
        bool hasList = s_deltaDebug.contains("IDlist") && s_deltaDebug["IDlist"].is_string();
        std::string list = text("IDlist");
        if (!hasList || list.find(GlobalEngine::qid) == std::string::npos) {
            debugLog->debug("not printing, no matching qid. G.qid: " + GlobalEngine::qid + ", list: " + list);
            return;
        }
    }
    ErrorSink::report("DBFF: " + message);
}

DeltaBlobHandler::DeltaBlobHandler() {
    registerProcessorFuncFor(MobileBubbleRequestDeltaBlob::KIND,
                             [this](Records& r, std::vector<std::string>& p) { processBubbleRequest(r, p); });
    registerProcessorFuncFor(MobileBubbleUpdateDeltaBlob::KIND,
                             [this](Records& r, std::vector<std::string>& p) { processBubbleUpdate(r, p); });
    registerProcessorFuncFor(MobileEnergyRequestDeltaBlob::KIND,
                             [this](Records& r, std::vector<std::string>& p) { processEnergyRequest(r, p); });
    registerProcessorFuncFor(MobileEnergyUpdateDeltaBlob::KIND,
                             [this](Records& r, std::vector<std::string>& p) { processEnergyUpdate(r, p); });
    auto& net = qdk::NetworkManager::instance();
    auto watch = alive_.watch();
    networkTokens_.push_back(
        net.addEventListener(qdk::NetworkManager::NETWORK_ENABLED, [this, watch](platform::Event&) {
            if (watch) startTimerForDeltaBlob();
        }));
    networkTokens_.push_back(
        net.addEventListener(qdk::NetworkManager::NETWORK_DISABLED, [this, watch](platform::Event&) {
            if (watch) stopTimerForDeltaBlob();
        }));
}

DeltaBlobHandler::~DeltaBlobHandler() { dispose(); }

// May run twice, from resetForTests and then from the destructor. The second run finds a timer id
// of 0 and an empty token list, and does nothing.
void DeltaBlobHandler::dispose() {
    stopTimerForDeltaBlob();
    for (auto& t : networkTokens_) qdk::NetworkManager::instance().removeEventListener(t);
    networkTokens_.clear();
}

// Calling this while the timer runs makes no second timer but still pulls at once, so the player
// need not wait a whole period after the network comes back.
void DeltaBlobHandler::startTimerForDeltaBlob() {
    if (!timer_) {
        // The setting is in seconds: 3 gives 3000 ms, and 0 or a negative value falls back to 10,
        // which gives 10000 ms.
        const int64_t period =
            int64_t(std::max(1, RunSettings::intervalForPullDelta > 0 ? RunSettings::intervalForPullDelta : 10)) * 1000;
        auto watch = alive_.watch();
        timerLoop_ = platform::MainLoop::instancePtr();
        timer_ = platform::MainLoop::instance().setInterval(period, [this, watch] {
            if (watch) processDeltaBlobs();
        });
    }
    processDeltaBlobs();
}

void DeltaBlobHandler::stopTimerForDeltaBlob() {
    // The loop is held weakly and may be gone before this handler; then there is nothing to clear
    // and only the id is dropped. The timer is cleared on the loop that made it, not on whichever
    // loop is current.
    if (auto loop = timerLoop_.lock(); loop && timer_) loop->clearTimer(timer_);
    timer_ = 0;
}

// One processor per kind: registering a kind again replaces the earlier processor.
void DeltaBlobHandler::registerProcessorFuncFor(const std::string& kind, Processor processor) {
    m_processors[kind] = std::move(processor);
}

DeltaBlobHandler::Processor DeltaBlobHandler::getProcessorFuncFor(const std::string& kind) const {
    auto it = m_processors.find(kind);
    // An unknown kind gives an empty function. processBlobs tests for it and skips those records,
    // which therefore stay on the server.
    return it == m_processors.end() ? nullptr : it->second;
}

void DeltaBlobHandler::processDeltaBlobs() {
    debugMsg(" processDeltaBlobs()");
    // One fetch at a time: a timer tick or a restart during a fetch is dropped, not queued.
    if (m_blobBusy) return;
    auto blob = ModelManager::loggedInUserBlob();
    auto client = GlobalEngine::dorvak;
    if (!blob || !client) return;
    // Set before the request, since the answer clears it and may come within the call. It covers
    // the fetch alone, so another pull can start while the save or the deletion of this one is
    // still under way.
    m_blobBusy = true;
    auto watch = alive_.watch();
    auto answer = [this, watch](const dorvak::IStorage::Status& status, const dorvak::DeltasResult& result) {
        // The answer may come after the handler is gone, so the watch is tested before any member
        // is touched.
        if (!watch) return;
        m_blobBusy = false;
        if (statusCode(status) != 0) {
            log()->debug("Error retrieving deltas");
            return;
        }
        if (!result.deltas) {
            log()->debug("Malformed response. Cannot find the deltas subarray");
            // An empty pull still goes through takePull, which clears the senders and ids kept
            // from the pull before.
            takePull({});
            return;
        }
        takePull(*result.deltas);
    };
    try {
        client->storage()->getUserDeltas(answer);
    } catch (const std::exception& e) {
        // Without this a throwing request would leave the flag set, and later pulls would stop at
        // the busy test.
        m_blobBusy = false;
        log()->debug(std::string("Error retrieving deltas: ") + e.what());
    }
}

void DeltaBlobHandler::takePull(const std::vector<dorvak::Delta>& deltas) {
    // Looked up again, because the player's blob may have changed or gone while the request was
    // out.
    auto blob = ModelManager::loggedInUserBlob();
    if (!blob) return;
    std::map<std::string, Records> byKind;
    // Both describe the latest pull only: posters_ serves the forgery test, lastPulled_ tells the
    // later clean-up which ids the server still held.
    posters_.clear();
    lastPulled_.clear();
    for (const auto& d : deltas) {
        // Noted before the value is parsed, so a delta that cannot be read still counts as held by
        // the server.
        lastPulled_.push_back(d.id);
        auto payload = platform::parseOrderedJsonOrDiscarded(d.value);
        if (payload.is_discarded()) {
            log()->debug("Malformed response. Unable to extract deltaBlob json");
            continue;
        }
        debugMsg("DBH: processRawDeltaBlob()");
        auto record = MobileDeltaBlob::fromPayload(payload);
        if (!record) continue;
        // This sender comes with the delta from the server, outside the payload. A delta without
        // one gets no entry, and forged() then rejects its record.
        if (d.sender) posters_[d.id] = *d.sender;
        byKind[record->dataClassName()][d.id] = record;
    }
    processBlobs(blob, byKind);
}

// Compares the sender named in the payload with the one the server gave: "7" inside and "9"
// outside is forged, and so is a record where either is missing. A false result therefore also
// promises that record.sender() holds a value, and the processors dereference it on that ground.
bool DeltaBlobHandler::forged(const std::string& id, const MobileDeltaBlob& record) const {
    auto it = posters_.find(id);
    return it == posters_.end() || !record.sender() || *record.sender() != it->second;
}

// Takes out records whose ids the blob already marks as applied, so that no processor applies them
// again. Their ids still join _processedBlobs, which gives their deletion from the server another
// try.
void DeltaBlobHandler::preProcess(const std::shared_ptr<MobileUserData>& blob, const std::string& kind,
                                  Records& records) {
    for (const auto& [id, data] : blob->processedDeltaBlobIds()) {
        auto it = records.find(id);
        if (it == records.end()) continue;
        // The id pushed next is the key in the blob's map, not the one in the erased record, so it
        // is still valid.
        records.erase(it);
        _processedBlobs.push_back(id);
        if (ProfileLink::current().count) ProfileLink::current().count(kind, "deltaBlobDuplicate");
    }
}

void DeltaBlobHandler::processBlobs(const std::shared_ptr<MobileUserData>& blob,
                                    std::map<std::string, Records>& byKind) {
    _processedBlobs.clear();
    for (auto& [kind, records] : byKind) {
        debugMsg("DBH: processing a delta blob");
        auto processor = getProcessorFuncFor(kind);
        if (!processor) {
            log()->debug("Don't know how to handle delta blob with class name: `" + kind + "`");
            continue;
        }
        // Must come before the processor, which does not look for duplicates itself.
        preProcess(blob, kind, records);
        processor(records, _processedBlobs);
    }
    // Records that were left for later, such as those from senders who are not friends, do not
    // count here, so a pull with nothing else causes no save and no deletion.
    if (_processedBlobs.empty()) {
        debugMsg("DBH: returning, processedBlobs length is 0");
        return;
    }
    const std::string qid = GlobalEngine::qid;
    // Marked before the save, so that the effects and the marks are stored together. If the
    // program ends between the save and the deletion, the next run finds the marks and skips these
    // deltas.
    for (const auto& id : _processedBlobs) {
        auto data = std::make_shared<DeltaData>(qid, MobileUserData::BLOB_NAME);
        data->unserialize(nullptr);
        data->setId(id);
        blob->setProcessedDeltaBlobIds(id, data);
        blob->addAppliedDeltaId(id);
    }
    debugMsg("DBH: call saveBlobsNow()");
    auto pass = std::make_shared<std::vector<std::string>>(_processedBlobs);
    auto watch = alive_.watch();
    // Deletion waits for the save: deleting first could lose a gift whose effect was never stored.
    // After a failed save the deltas stay on the server, and the marks in the blob make the next
    // pull treat them as duplicates, which leads to another save.
    ModelManager::instance().saveBlobsNow(
        [this, watch, pass](bool success, const std::string&, int32_t, const std::shared_ptr<StoreDelivery>&) {
            debugMsg("DBH: onSaveNowComplete()");
            if (!watch) return;
            if (!success) {
                debugMsg("DBH: Save failed in delta post-process");
                return;
            }
            debugMsg("DBH: onSaveNowComplete() success - call  removeProcessedDeltaBlobs()");
            // The pass's own ids, even when a later pass has started meanwhile.
            _processedBlobs = *pass;
            removeProcessedDeltaBlobs(ModelManager::loggedInUserBlob());
        });
}

// Sorts requests three ways. A forged one goes into processed only, one from somebody who is not a
// friend goes into neither list and is looked at again at the next pull, and a friend's goes into
// both. Without an inGameFriends hook the friend list is empty, so genuine requests wait.
void DeltaBlobHandler::collectRequests(Records& records, std::vector<std::string>& processed,
                                       std::vector<std::pair<std::string, std::string>>& asked) {
    const nlohmann::ordered_json friends = ProfileLink::current().inGameFriends ? ProfileLink::current().inGameFriends()
                                                                                : nlohmann::ordered_json::object();
    for (const auto& [id, record] : records) {
        if (forged(id, *record)) {
            // Somebody else's name on it: recorded and deleted, never answered.
            processed.push_back(id);
            continue;
        }
        const std::string& sender = *record->sender();
        if (!friends.is_object() || !friends.contains(sender)) continue; // not (yet) a friend: stays on the server
        const auto& entry = friends[sender];
        // A friend without a usable firstName is still asked about, with an empty name in the
        // text.
        std::string name = entry.is_object() && entry.contains("firstName") && entry["firstName"].is_string()
                               ? entry["firstName"].get<std::string>()
                               : std::string();
        asked.emplace_back(name, sender);
        processed.push_back(id);
    }
}

void DeltaBlobHandler::processBubbleRequest(Records& records, std::vector<std::string>& processed) {
    std::vector<std::pair<std::string, std::string>> asked;
    collectRequests(records, processed, asked);
    // No dialog without a genuine request; the forged ids are already in processed and are removed
    // all the same.
    if (asked.empty()) return;
    const std::string& first = asked.front().first;
    // The number leaves out the friend who is named: three requests, the first from Ann, read "Ann
    // and 2 other friends".
    const std::string text = asked.size() == 1
                                 ? "Your friend " + first + " asked you for a Friend Bubble.  Send them one now!"
                                 : "Your friends " + first + " and " + std::to_string(asked.size() - 1) +
                                       " other friends asked you for a Friend Bubble.  Send them one now!";
    // The list is captured by value because the dialog may be answered after this method has
    // returned. The ids are already in processed, so the requests are used up whether the player
    // sends or cancels.
    PersistEvents::showConfirm("Request", text, "Send", "Cancel", [asked] {
        for (const auto& [name, qid] : asked) PersistEvents::sendFriendUpdate("Bubble", qid);
    });
    if (ProfileLink::current().saveData) ProfileLink::current().saveData();
}

void DeltaBlobHandler::processEnergyRequest(Records& records, std::vector<std::string>& processed) {
    std::vector<std::pair<std::string, std::string>> asked;
    collectRequests(records, processed, asked);
    if (asked.empty()) return;
    const std::string& first = asked.front().first;
    const std::string text = asked.size() == 1 ? "Send " + first + " energy so they can continue their Pondaro."
                                               : "Send " + first + " and " + std::to_string(asked.size() - 1) +
                                                     " friends energy so they can continue their Pondaro.";
    // As with bubbles, the callback owns its copy of the list, and it sends one update per
    // request, so a friend who asked twice gets two.
    PersistEvents::showConfirm("Request", text, "Send", "Cancel", [asked] {
        for (const auto& [name, qid] : asked) PersistEvents::sendFriendUpdate("Energy", qid);
    });
}

void DeltaBlobHandler::processBubbleUpdate(Records& records, std::vector<std::string>& processed) {
    auto blob = ModelManager::loggedInUserBlob();
    const nlohmann::ordered_json friends = ProfileLink::current().inGameFriends ? ProfileLink::current().inGameFriends()
                                                                                : nlohmann::ordered_json::object();
    for (const auto& [id, base] : records) {
        // The cast relies on takePull grouping records by dataClassName and on the constructor
        // registering this processor under the kind of the same class. Registering it for another
        // kind would make the cast invalid.
        auto record = std::static_pointer_cast<MobileBubbleUpdateDeltaBlob>(base);
        const bool fake = forged(id, *record);
        // The forgery test must come first, since the sender may be dereferenced only when it has
        // passed. A genuine gift from somebody who is not yet a friend stays on the server.
        if (!fake && (!friends.is_object() || !friends.contains(*record->sender()))) continue;
        // Counted as handled before the contents are checked, so that a gift with bad values is
        // deleted instead of coming back at every pull.
        processed.push_back(id);
        // A forged poster, or a kind or score the game never sends: recorded, no effect.
        if (fake || !validBubbleType(record->type()) || record->score() < 0 || record->score() >= BUBBLE_SCORE_LIMIT)
            continue;
        const std::string& sender = *record->sender();
        debugMsg("DBH: get a friend bubble: sender: " + sender);
        if (!blob) continue;
        // The blob keeps one bubble per sender, so a second gift from the same friend overwrites
        // the type, score and delta id of the first.
        auto bubble = blob->getFriendBubbleHash(sender);
        if (!bubble) {
            bubble = std::make_shared<FriendBubble>(GlobalEngine::qid, MobileUserData::BLOB_NAME);
            bubble->unserialize(nullptr);
            bubble->setQid(sender);
            blob->setFriendBubbleHash(sender, bubble);
        }
        bubble->setType(*record->type());
        bubble->setScore(record->score());
        bubble->setActive(true);
        bubble->setDelta(id);
    }
    if (ProfileLink::current().saveData) ProfileLink::current().saveData();
}

void DeltaBlobHandler::processEnergyUpdate(Records& records, std::vector<std::string>& processed) {
    const nlohmann::ordered_json friends = ProfileLink::current().inGameFriends ? ProfileLink::current().inGameFriends()
                                                                                : nlohmann::ordered_json::object();
    for (const auto& [id, record] : records) {
        const bool fake = forged(id, *record);
        if (!fake && (!friends.is_object() || !friends.contains(*record->sender()))) continue;
        // The same order as for bubbles: a stranger's gift waits, a forged one is used up without
        // effect.
        processed.push_back(id);
        if (fake) continue;
        // The hook gets the id of the delta, not that of the sender.
        if (ProfileLink::current().receiveFriendEnergy) ProfileLink::current().receiveFriendEnergy(id);
    }
}

void DeltaBlobHandler::removeProcessedDeltaBlobs(const std::shared_ptr<MobileUserData>& blob) {
    debugMsg("DBH: removeProcessedDeltaBlobs() _processedBlobs.length: " + std::to_string(_processedBlobs.size()));
    auto client = GlobalEngine::dorvak;
    std::vector<std::vector<std::string>> batches;
    // Cuts the ids into runs of at most DELETE_BATCH; the minimum keeps the last run within the
    // list. With a batch size of 50, 120 ids would become 50, 50 and 20.
    for (size_t i = 0; i < _processedBlobs.size(); i += DELETE_BATCH)
        batches.emplace_back(_processedBlobs.begin() + long(i),
                             _processedBlobs.begin() + long(std::min(_processedBlobs.size(), i + DELETE_BATCH)));
    // Emptied even when there is no client. The marks in the blob remain, so these ids return as
    // duplicates at a later pull and are tried again.
    _processedBlobs.clear();
    if (!client) return;
    // A snapshot shared by the batches, because another pull may replace lastPulled_ before their
    // answers arrive.
    auto pulled = std::make_shared<std::set<std::string>>(lastPulled_.begin(), lastPulled_.end());
    for (auto& batch : batches) {
        debugMsg("DBH: generateDeltaDeleteCallback()");
        auto ids = std::make_shared<std::vector<std::string>>(batch);
        // Holds shared lists and no pointer to the handler, so it needs no watch and may run after
        // the handler is gone.
        auto answer = [ids, pulled](const dorvak::IStorage::Status& status) {
            debugMsg("DBH: delete deltas callback");
            const int32_t code = statusCode(status);
            // On failure the marks stay, which keeps the deltas from being applied again while the
            // server still holds them.
            if (code != 0) {
                debugMsg("DBH: delete deltas callback FAILURE " + std::to_string(code));
                return;
            }
            auto blob = ModelManager::loggedInUserBlob();
            if (!blob) return;
            // A copy: the removals reach the blob through the setter at the end. It is taken
            // afresh in each answer, so one batch does not bring back marks that another has
            // removed.
            auto map = blob->processedDeltaBlobIds();
            for (const auto& id : *ids) {
                if (map.erase(id))
                    debugMsg("DBH: delete processedBlob, blobId: " + id);
                else
                    debugMsg("DBH: could not delete because no blobId");
            }
            // Past the cap, forget only ids the server no longer holds: one it still holds
            // would otherwise be applied again at the next pull.
            if (map.size() > MAX_PROCESSED_IDS) {
                // With marks a and b and only b in the last pull, a goes and b stays, even if the
                // map is then still above the cap.
                for (auto it = map.begin(); it != map.end();) {
                    if (pulled->count(it->first))
                        ++it;
                    else
                        it = map.erase(it);
                }
            }
            blob->setProcessedDeltaBlobIds(map);
        };
        try {
            // A throw ends this batch alone; the loop goes on with the next, and the marks of the
            // failed batch stay for a later try.
            client->storage()->deleteUserDeltas(batch, answer);
        } catch (const std::exception& e) {
            debugMsg(std::string("DBH: delete deltas callback FAILURE ") + e.what());
        }
    }
}

namespace {
// The value itself is not used; initializing it during static initialization is what registers the
// reset.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "DeltaBlobHandler", [] { DeltaBlobHandler::resetForTests(); });
} // namespace

} // namespace pondaro
