/*
 * Keeps the blobs of accounts in memory and answers storage requests from there, imitating a
 * server that numbers the versions of each blob. blobs_ plays the server, known_ holds the
 * versions this client last saw, and local_ holds the device's own copies. A user fetch fills
 * known_ and hands its models to the model manager; a later save is accepted only while the known
 * version equals the stored one. A fault set beforehand changes how the next save of a dirty blob
 * is answered.
 */
#include "engine/model/MemoryStorageHandler.h"

#include "engine/GlobalEngine.h"
#include "engine/model/BaseModel.h"
#include "engine/model/ModelManager.h"
#include "engine/models/MobileUserData.h"
#include "logging/Logger.h"
#include "platform/MainLoop.h"
#include "services/ServiceLocator.h"

namespace pondaro {

// The registered service and the returned pointer are the same object, so faults set and copies
// stored through the pointer affect whoever uses the service.
std::shared_ptr<MemoryStorageHandler> MemoryStorageHandler::install() {
    auto h = std::make_shared<MemoryStorageHandler>();
    qdk::ServiceLocator::getInstance().setService<IStorageHandler>(h);
    return h;
}

// Tasks capture the handler's raw this, so the watch is tested before running one. A task whose
// handler is gone is dropped, and its completion is then not called.
void MemoryStorageHandler::answer(std::function<void()> task) {
    platform::MainLoop::instance().post([alive = alive_.watch(), task = std::move(task)] {
        if (alive) task();
    });
}

void MemoryStorageHandler::answerNextSaveWith409(StoredChange change) {
    fault_ = Fault::Conflict;
    change_ = std::move(change);
}

void MemoryStorageHandler::answerNextSaveWithCode1() { fault_ = Fault::NoConnection; }

// Raises the version but leaves known_ alone, as if another device had written. A client that
// fetched version 3 now faces version 4, and its next save is answered with 409.
void MemoryStorageHandler::storeCopy(const std::string& userId, const std::string& blobName,
                                     nlohmann::ordered_json value) {
    auto& s = blobs_[userId][blobName];
    s.value = std::move(value);
    ++s.version;
}

// Null for an unknown user or blob. The lookup uses find, so asking does not create an entry.
nlohmann::ordered_json MemoryStorageHandler::stored(const std::string& userId, const std::string& blobName) const {
    auto u = blobs_.find(userId);
    if (u == blobs_.end()) return nullptr;
    auto b = u->second.find(blobName);
    return b == u->second.end() ? nlohmann::ordered_json() : b->second.value;
}

nlohmann::ordered_json MemoryStorageHandler::localCopy(const std::string& userId, const std::string& blobName) const {
    auto u = local_.find(userId);
    if (u == local_.end()) return nullptr;
    auto b = u->second.find(blobName);
    return b == u->second.end() ? nlohmann::ordered_json() : b->second;
}

platform::WriteResult MemoryStorageHandler::keepLocalCopy(const std::string& userId, const std::string& blobName,
                                                          const BaseModel& model) {
    // Counts attempts, including those that fail. On a failure the earlier local copy stays as it
    // was.
    ++localWrites_;
    if (!localFault_) return localFault_;
    local_[userId][blobName] = model.serialize();
    return platform::WriteResult::success();
}

void MemoryStorageHandler::fetchUserBlobs(const std::vector<std::string>& blobNames, FetchCompletion completion) {
    // Taken at the time of the request, so a change of login before the answer runs does not
    // redirect the fetch to another user.
    std::string userId = GlobalEngine::qid;
    answer([this, userId, blobNames, completion] {
        nlohmann::ordered_json parsed = nlohmann::ordered_json::object();
        // Models are collected here and loaded only after each requested blob has been read, so a
        // damaged one cannot leave others already loaded.
        std::vector<std::pair<std::string, std::shared_ptr<MobileUserData>>> built;
        std::map<std::string, int64_t> versions;
        for (const auto& name : blobNames) {
            if (name != MobileUserData::BLOB_NAME) continue;
            auto model = std::make_shared<MobileUserData>(userId, name);
            const Stored* s = nullptr;
            if (auto u = blobs_.find(userId); u != blobs_.end())
                if (auto b = u->second.find(name); b != u->second.end()) s = &b->second;
            try {
                // A user without a stored copy still gets a model, filled from null as from {},
                // but the name is then missing from both versions and parsed.
                model->unserialize(s ? s->value : nlohmann::ordered_json());
            } catch (const BlobFormatError& e) {
                // A damaged copy fails the whole fetch and changes nothing, as the server's would.
                qdk::Logger::getLogger<MemoryStorageHandler>()->error(std::string("Blob get failed.  Blob ") + name +
                                                                      ": " + e.what());
                if (completion) completion(nullptr);
                return;
            }
            if (s) {
                versions[name] = s->version;
                parsed[name] = s->value;
            }
            built.emplace_back(name, model);
        }
        // Replaces all of the user's known versions; a blob not found by this fetch counts as
        // version 0 in the next save.
        known_[userId] = versions;
        for (auto& [name, model] : built) ModelManager::instance().loadModel(model, userId, name);
        if (completion) completion(parsed);
    });
}

void MemoryStorageHandler::saveBlobs(const DirtyMap& dirty, SaveCompletion completion, std::shared_ptr<SaveMeta> meta) {
    int counter = 0;
    for (const auto& entry : dirty) {
        // A named copy: the answer's lambda captures it (clang 14 cannot capture a structured binding).
        const auto& userId = entry.first;
        const auto& names = entry.second;
        for (const auto& name : names) {
            // The counter separates the blobs of one call: with meta->n "7", two names give "7:0"
            // and "7:1". The same key must end the busy state that it began.
            const std::string key = (meta ? meta->n : std::string()) + ":" + std::to_string(counter++);
            // With a meta, the model comes from the set the save was started with, not from what
            // the manager holds now.
            auto model = meta ? ModelManager::getModel(userId, name, meta->blobs)
                              : ModelManager::instance().getModel(userId, name);
            // This answer is given inside the call, not posted, and carries code 0 although it
            // failed, so callers must test success. A fault that was set stays in place for the
            // next dirty blob.
            if (!model || !model->isDirty()) {
                if (completion)
                    completion(false, "Aborting save. Blob with name " + name + " for user " + userId + " is NOT dirty",
                               0, meta);
                continue;
            }
            // Cleared before the answer arrives, so a change made while the save is under way
            // marks the model dirty again and is not lost on success.
            model->clearDirtyFlag();
            nlohmann::ordered_json sent = model->serialize();
            // The fault is taken when the save is requested, so it applies to one blob only.
            // change_ is reset explicitly because a moved-from std::function has an unspecified
            // state.
            Fault fault = fault_;
            StoredChange change = std::move(change_);
            fault_ = Fault::None;
            change_ = nullptr;
            ModelManager::instance().blobSavingIsBusyState(true, key);
            answer([this, userId, name, key, sent, fault, change, completion, meta] {
                ++savesAnswered_;
                auto& mm = ModelManager::instance();
                // The common end of each posted save. A failure reports the blob as changed again
                // and restores the dirty flag, without which the next saveBlobs would abort it as
                // not dirty. The busy state ends before the completion runs.
                auto finish = [&](bool success, const std::string& message, int32_t code) {
                    auto m = meta ? ModelManager::getModel(userId, name, meta->blobs) : mm.getModel(userId, name);
                    if (!success) {
                        mm.addDirtyChange(userId, name, "");
                        if (m) m->setDirtyFlag();
                    } else if (m) {
                        m->markStored();
                    }
                    mm.blobSavingIsBusyState(false, key);
                    if (completion) completion(success, message, code, meta);
                    mm.resetFullModelSync();
                };
                // Returns before blobs_ is touched, so the stored copy and its version stay
                // unchanged.
                if (fault == Fault::NoConnection) return finish(false, "...Failure to save. Error code: 1", UNKNOWN);
                auto& s = blobs_[userId][name];
                if (fault == Fault::Conflict) {
                    if (change) change(s.value, sent);
                    // known_ is not updated, so later saves also mismatch until a fetch brings the
                    // new version.
                    ++s.version;
                    return finish(false, "...Failure to save. Error code: 409", VERSION_MISMATCH);
                }
                // A blob without a known version counts as 0. With known 4 and stored 4 the save
                // is written and both become 5, so the next save needs no fetch in between; with
                // known 3 and stored 4 it is refused.
                auto k = known_[userId].find(name);
                int64_t knownVersion = k == known_[userId].end() ? 0 : k->second;
                if (knownVersion != s.version)
                    return finish(false, "...Failure to save. Error code: 409", VERSION_MISMATCH);
                s.value = sent;
                ++s.version;
                ++savesStored_;
                known_[userId][name] = s.version;
                finish(true, std::to_string(s.version), 0);
            });
        }
    }
}

// Neither this method nor fetchFriendBlobs calls its completion, so no caller may wait for one.
void MemoryStorageHandler::saveSingleChange(const std::string&, const nlohmann::ordered_json&,
                                            const nlohmann::ordered_json&, Completion) {}

void MemoryStorageHandler::fetchFriendBlobs(const std::string&, const std::vector<std::string>&, FetchCompletion) {}

void MemoryStorageHandler::checkBlobSync(const std::string& blobName, CheckCompletion completion) {
    std::string userId = GlobalEngine::qid;
    answer([this, userId, blobName, completion] {
        auto u = blobs_.find(userId);
        bool inSync = false;
        if (u != blobs_.end()) {
            auto b = u->second.find(blobName);
            auto k = known_[userId].find(blobName);
            // True only when a copy is stored and its version is the known one; a blob that was
            // never stored or never fetched or saved here answers false.
            inSync = b != u->second.end() && k != known_[userId].end() && k->second == b->second.version;
        }
        if (completion) completion(inSync);
    });
}

// Other accounts are the stored copies of other ids: no client is needed.
void MemoryStorageHandler::fetchAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                                            AccountFetch completion) {
    // Only the id is copied into the task, so later changes to the account object do not affect
    // the answer.
    const std::string qid = account ? account->qid : std::string();
    answer([this, qid, blobName, completion] {
        const Stored* s = nullptr;
        if (auto u = blobs_.find(qid); u != blobs_.end())
            if (auto b = u->second.find(blobName); b != u->second.end()) s = &b->second;
        if (!completion) return;
        if (!s)
            completion(0, "", nullptr, "");
        else
            completion(0, "", s->value, std::to_string(s->version));
    });
}

void MemoryStorageHandler::saveAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                                           const nlohmann::ordered_json& blob, const std::string& version,
                                           AccountSave completion) {
    const std::string qid = account ? account->qid : std::string();
    answer([this, qid, blobName, blob, version, completion] {
        auto& user = blobs_[qid];
        auto b = user.find(blobName);
        // A missing copy has version "", matching what fetchAccountBlob reports, so "" creates a
        // blob but cannot overwrite one. With "2" stored, a save giving "2" succeeds and answers
        // "3", while "1" gets 409. known_ is not involved.
        const std::string current = b == user.end() ? std::string() : std::to_string(b->second.version);
        if (current != version) {
            if (completion) completion(VERSION_MISMATCH, "...Failure to save. Error code: 409", "");
            return;
        }
        auto& s = user[blobName];
        s.value = blob;
        ++s.version;
        ++savesStored_;
        if (completion) completion(0, "", std::to_string(s.version));
    });
}

} // namespace pondaro
