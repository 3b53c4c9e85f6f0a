#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/WriteResult.h"

namespace dorvak {
class Dorvak;
}

namespace pondaro {

class BaseModel;

// Another account of this device than the one logged in (the guest while a social account logs
// in), reached on a client of its own; a handler that needs one makes it from the SDK session.
struct OtherAccount {
    std::string qid;
    std::shared_ptr<dorvak::Dorvak> client;
    std::optional<std::string> session; // never logged
};

// The save request record the model manager carries through a save (request number, callback,
// models and client of its time); defined with the model manager.
struct SaveMeta;

// Where the model manager fetches and saves blobs, without talking to a server itself.
class IStorageHandler {
public:
    // Blob name -> decoded JSON value.
    using FetchCompletion = std::function<void(const nlohmann::ordered_json& blobsByName)>;
    // Called once per blob: success, message, code, the request's save meta.
    using SaveCompletion = std::function<void(bool success, const std::string& message, int32_t code,
                                              const std::shared_ptr<SaveMeta>& meta)>;
    using Completion = std::function<void(const nlohmann::ordered_json& result)>;
    using CheckCompletion = std::function<void(bool inSync)>;
    // User id -> names of its dirty blobs.
    using DirtyMap = std::map<std::string, std::vector<std::string>>;

    virtual ~IStorageHandler() = default;
    virtual void fetchUserBlobs(const std::vector<std::string>& blobNames, FetchCompletion completion) = 0;
    virtual void saveBlobs(const DirtyMap& dirty, SaveCompletion completion, std::shared_ptr<SaveMeta> meta) = 0;
    virtual void saveSingleChange(const std::string& name, const nlohmann::ordered_json& attributes,
                                  const nlohmann::ordered_json& clientParameters, Completion completion) = 0;
    virtual void fetchFriendBlobs(const std::string& userId, const std::vector<std::string>& blobNames,
                                  FetchCompletion completion) = 0;
    virtual void checkBlobSync(const std::string& blobName, CheckCompletion completion) = 0;
    // Writes the blob's content as it is now to the device's own copy, before it returns and
    // without a request, whole or not at all (ModelManager::keepLocalCopy). A failure says why;
    // a handler that keeps no copy on the device answers success.
    virtual platform::WriteResult keepLocalCopy(const std::string& userId, const std::string& blobName,
                                                const BaseModel& model) = 0;
    virtual void reset() = 0;

    // Code 0 and the other account's blob (null when it has none) with its version: "" for none,
    // ending in "+dirty" for a copy this device holds that the server has not seen yet. Any other
    // code: the copy could not be read (message says why).
    using AccountFetch = std::function<void(int32_t code, const std::string& message,
                                            const nlohmann::ordered_json& blob, const std::string& version)>;
    // Code 0 and the new version; 409 when the account's copy moved on from the version given.
    using AccountSave = std::function<void(int32_t code, const std::string& message, const std::string& version)>;
    // Answered later on the main loop, never inside the call. A handler that reaches no other
    // account answers code 1 ("no other accounts").
    virtual void fetchAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                                  AccountFetch completion);
    virtual void saveAccountBlob(const std::shared_ptr<OtherAccount>& account, const std::string& blobName,
                                 const nlohmann::ordered_json& blob, const std::string& version,
                                 AccountSave completion);
};

} // namespace pondaro
