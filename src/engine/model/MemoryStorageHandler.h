#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/interfaces/IStorageHandler.h"
#include "platform/LivenessToken.h"

namespace pondaro {

// A storage handler that keeps the user blobs in memory, for tests and the profile tool: it
// answers through the main loop, never inside the call, keeps a version per blob like the game
// server (a save with a stale version gets 409) and has switches for the failures the model
// manager must survive.
class MemoryStorageHandler : public IStorageHandler {
public:
    // Changes the stored copy before a 409 is answered: (stored, sent). Keeping the sent copy
    // is a save that reached the server although its answer said otherwise.
    using StoredChange = std::function<void(nlohmann::ordered_json& stored, const nlohmann::ordered_json& sent)>;

    static constexpr int32_t VERSION_MISMATCH = 409;
    static constexpr int32_t UNKNOWN = 1;

    // Registers a new handler in the service locator, replacing any other one.
    static std::shared_ptr<MemoryStorageHandler> install();

    // The next save is answered 409 after the stored copy was changed (and its version moved on).
    void answerNextSaveWith409(StoredChange change);
    // The next save is answered with code 1 (no connection); nothing is stored.
    void answerNextSaveWithCode1();
    // The server's copy as another device wrote it: a new version the game does not know.
    void storeCopy(const std::string& userId, const std::string& blobName, nlohmann::ordered_json value);
    // The stored copy, or null.
    nlohmann::ordered_json stored(const std::string& userId, const std::string& blobName) const;
    int savesStored() const { return savesStored_; }
    int savesAnswered() const { return savesAnswered_; }
    // The device's copy: what the last local write kept of the blob (null when none), and how
    // many local writes were asked for. failLocalWrites makes every later one fail that way
    // (a success restores them).
    nlohmann::ordered_json localCopy(const std::string& userId, const std::string& blobName) const;
    int localWrites() const { return localWrites_; }
    void failLocalWrites(platform::WriteResult failure) { localFault_ = std::move(failure); }

    void fetchUserBlobs(const std::vector<std::string>& blobNames, FetchCompletion completion) override;
    void saveBlobs(const DirtyMap& dirty, SaveCompletion completion, std::shared_ptr<SaveMeta> meta) override;
    void saveSingleChange(const std::string& name, const nlohmann::ordered_json& attributes,
                          const nlohmann::ordered_json& clientParameters, Completion completion) override;
    void fetchFriendBlobs(const std::string& userId, const std::vector<std::string>& blobNames,
                          FetchCompletion completion) override;
    void checkBlobSync(const std::string& blobName, CheckCompletion completion) override;
    platform::WriteResult keepLocalCopy(const std::string& userId, const std::string& blobName,
                                        const BaseModel& model) override;
    void reset() override {}
    void fetchAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                          AccountFetch completion) override;
    void saveAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                         const nlohmann::ordered_json& blob, const std::string& version,
                         AccountSave completion) override;

private:
    struct Stored {
        nlohmann::ordered_json value;
        int64_t version = 0;
    };
    enum class Fault { None, Conflict, NoConnection };
    void answer(std::function<void()> task);

    std::map<std::string, std::map<std::string, Stored>> blobs_;
    // The version the game last saw of each blob; absent when it knows none.
    std::map<std::string, std::map<std::string, int64_t>> known_;
    Fault fault_ = Fault::None;
    StoredChange change_;
    int savesStored_ = 0;
    int savesAnswered_ = 0;
    std::map<std::string, std::map<std::string, nlohmann::ordered_json>> local_;
    platform::WriteResult localFault_;
    int localWrites_ = 0;
    platform::LivenessToken alive_;
};

} // namespace pondaro
