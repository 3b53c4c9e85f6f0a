#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/interfaces/IStorageHandler.h"
#include "platform/LivenessToken.h"

namespace dorvak {
class Dorvak;
}

namespace pondaro {

// The storage handler over the game-server client: fetches the player's blobs and builds their
// models, keeps the last version seen of every blob, saves dirty blobs on that version, and
// renews the session token when the server says it expired.
//
// A failed fetch (a status error, a blob error other than 404, a missing entry, bytes that are
// not a readable blob) calls the completion with null and keeps the known versions.
class DorvakHandler : public IStorageHandler {
public:
    // The largest copy of a blob the game reads (the server keeps none larger).
    static constexpr size_t MAX_BLOB_BYTES = size_t(8) << 20;

    DorvakHandler();
    ~DorvakHandler() override;

    void fetchUserBlobs(const std::vector<std::string>& blobNames, FetchCompletion completion) override;
    void saveBlobs(const DirtyMap& dirty, SaveCompletion completion, std::shared_ptr<SaveMeta> meta) override;
    void saveSingleChange(const std::string& name, const nlohmann::ordered_json& attributes,
                          const nlohmann::ordered_json& clientParameters, Completion completion) override {}
    void fetchFriendBlobs(const std::string& userId, const std::vector<std::string>& blobNames,
                          FetchCompletion completion) override {}
    void checkBlobSync(const std::string& blobName, CheckCompletion completion) override;
    // The copy goes to the client's local copy cache as the dirty copy on the version last seen,
    // so that the next fetch, online or offline, answers it (and it is sent again).
    platform::WriteResult keepLocalCopy(const std::string& userId, const std::string& blobName,
                                        const BaseModel& model) override;
    void reset() override;
    void fetchAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                          AccountFetch completion) override;
    void saveAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                         const nlohmann::ordered_json& blob, const std::string& version,
                         AccountSave completion) override;
    void renewAuthToken();

    // The version last seen of a user's blob.
    std::optional<std::string> knownVersion(const std::string& userId, const std::string& blobName) const;
    bool _debugBlobSave = false;

private:
    using SaveCB = std::function<void(bool success, const std::string& message, int32_t code)>;
    void performSaveBlob(const std::shared_ptr<SaveMeta>& meta, const std::string& userId, const std::string& blobName,
                         const std::string& bytes, SaveCB cb);
    SaveCB generatePerformSaveCB(const std::shared_ptr<SaveMeta>& meta, const std::string& userId,
                                 const std::string& blobName, const std::string& key, SaveCompletion completion);
    // After a version conflict: the server already holding these very bytes means an earlier
    // answer was lost; its version is adopted instead of reporting a conflict.
    void adoptIfEqual(const std::shared_ptr<dorvak::Dorvak>& client, const std::string& userId,
                      const std::string& blobName, const std::string& bytes, SaveCB cb, int32_t code,
                      std::string message);

    // The other account's client, made from its session through the login endpoint when it has
    // none; then runs with "" or what went wrong, on a later turn.
    void withAccountClient(const std::shared_ptr<OtherAccount>& account,
                           std::function<void(const std::string& problem)> then);

    std::map<std::string, std::map<std::string, std::string>> m_cas;
    platform::LivenessToken alive_;
};

} // namespace pondaro
