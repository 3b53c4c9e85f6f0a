#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace dorvak {

// One blob of a read (own or friend's) or one outcome of a batch save.
struct BlobEntry {
    std::optional<std::string> cas;
    int32_t error = 0;
    std::optional<std::string> errorMessage;
    std::optional<std::string> value; // the blob's bytes
    nlohmann::ordered_json header;    // null when none
};

using BlobMap = std::map<std::string, BlobEntry>;

} // namespace dorvak
