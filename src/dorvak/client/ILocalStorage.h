#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dorvak {

// The local copy store. Values are copies both ways; byte buffers use KeyValueStore::bytesValue.
class ILocalStorage {
public:
    virtual ~ILocalStorage() = default;
    virtual std::optional<nlohmann::ordered_json> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const nlohmann::ordered_json& value) = 0;
    virtual void unset(const std::string& key) = 0;
    virtual void sync() = 0;
    virtual void clear() = 0;
};

} // namespace dorvak
