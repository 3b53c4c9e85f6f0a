#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/WriteResult.h"

namespace pondaro {

class BaseModel;

// The save request record the model manager carries through a save (request number, callback,
// models and client of its time); defined with the model manager.
struct SaveMeta;

// Where the model manager fetches and saves blobs, without talking to a server itself.
class IStorageHandler {
public:
    // Blob name -> decoded JSON value.
    using FetchCompletion = std::function<void(const nlohmann::ordered_json& blobsByName)>;
    // Called once per blob: success, message, code, the request's save meta.
    using SaveCompletion =
        std::function<void(bool success, const std::string& message, int32_t code, const std::shared_ptr<SaveMeta>& meta)>;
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
};

} // namespace pondaro
