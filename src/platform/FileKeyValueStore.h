#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"

namespace platform {

// A store kept as one JSON file "<storage>/stores/<safe name>.json". A flush whose content is
// what the file already holds writes nothing (the game flushes after every change it shows).
class FileKeyValueStore : public KeyValueStore {
public:
    // Loads the file when there is one; a damaged file is moved aside and the store starts empty.
    FileKeyValueStore(std::string safeName, std::string filePath);
    const std::string& name() const override { return name_; }
    nlohmann::ordered_json& data() override { return data_; }
    bool flush() override;
    void clear() override;

    const std::string& filePath() const { return path_; }
    static std::string pathFor(const std::string& safeName);

private:
    void load();
    std::string name_;
    std::string path_;
    nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
    std::optional<std::string> onDisk_; // the text the file holds, as written or read
};

} // namespace platform
