#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/WriteResult.h"

namespace dorvak {

// The local copy store. Values are copies both ways; byte buffers use KeyValueStore::bytesValue.
class ILocalStorage {
public:
    virtual ~ILocalStorage() = default;
    virtual std::optional<nlohmann::ordered_json> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const nlohmann::ordered_json& value) = 0;
    virtual void unset(const std::string& key) = 0;
    // Writes every change through to the device, whole or not at all; a failure (a full disk, a
    // forbidden folder, a store that could not be opened) says why, the older content staying.
    virtual platform::WriteResult sync() = 0;
    virtual void clear() = 0;
};

} // namespace dorvak
