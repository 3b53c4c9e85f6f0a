#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "dorvak/client/BlobEntry.h"
#include "dorvak/client/Delta.h"
#include "platform/WriteResult.h"

namespace dorvak {

// Result records of the storage callbacks. A callback gets a status record (its member "error"
// holds an ErrorCodes value) and, where the operation has one, a result.
struct BlobsResult {
    std::optional<BlobMap> blobs; // none after a request failure
};
struct CasResult {
    std::optional<std::string> cas;
};
struct DeltasResult {
    std::optional<std::vector<Delta>> deltas; // none after an error
};
struct DeltaIdResult {
    std::optional<std::string> deltaId;
};
struct BlobSave {
    std::optional<std::string> cas;
    std::string blob;
};

class IStorage {
public:
    using Status = nlohmann::ordered_json;
    using BlobsCallback = std::function<void(const Status&, const std::optional<BlobsResult>&)>;
    using SaveCallback = std::function<void(const Status&, const std::optional<CasResult>&)>;
    // (base copy, blob being saved, latest copy, latest cas)
    using MergeCallback =
        std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;
    using SaveBlobsCallback = std::function<void(const Status&, const BlobMap&)>;
    using MultisetCallback = std::function<void(const Status&, const nlohmann::ordered_json& cas)>;
    using DeltasCallback = std::function<void(const Status&, const DeltasResult&)>;
    using DeleteCallback = std::function<void(const Status&)>;
    using AddDeltaCallback = std::function<void(const Status&, const DeltaIdResult&)>;

    virtual ~IStorage() = default;
    virtual bool init() = 0;
    virtual void getUserBlobs(const std::vector<std::string>& types, BlobsCallback cb) = 0;
    virtual void saveUserBlob(const std::string& type, const std::string& blob, std::optional<std::string> cas,
                              SaveCallback cb, MergeCallback merge = nullptr) = 0;
    virtual void saveUserBlobs(const std::map<std::string, BlobSave>& blobs, SaveBlobsCallback cb) = 0;
    // Keeps a change of the blob, made on server version cas (none: a blob the server has not
    // got yet), as the device's own copy, written through to the disk before it returns: the
    // copy that the next read answers in place of that version until a save of it is answered.
    // No request. A failure says why (a full disk, no permission); the older copy stays whole.
    virtual platform::WriteResult keepLocalCopy(const std::string& type, const std::string& blob,
                                                std::optional<std::string> cas) = 0;
    virtual void multisetUserBlobs(const std::map<std::string, BlobSave>& blobs, MultisetCallback cb) = 0;
    virtual void getUserDeltas(DeltasCallback cb, std::optional<std::string> type = std::nullopt) = 0;
    virtual void deleteUserDeltas(const std::vector<std::string>& ids, DeleteCallback cb) = 0;
    virtual void addFriendDelta(const std::string& friendId, const std::string& delta, const std::string& type,
                                AddDeltaCallback cb) = 0;
    virtual void getFriendBlob(const std::string& friendId, const std::vector<std::string>& types,
                               BlobsCallback cb) = 0;
    virtual void getFriendDeltas(const std::string& friendId, DeltasCallback cb,
                                 std::optional<std::string> type = std::nullopt) = 0;
};

} // namespace dorvak
