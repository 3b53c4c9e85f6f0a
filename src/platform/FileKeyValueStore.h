#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"

namespace platform {

// A store kept as one JSON file "<storage>/stores/<safe name>.json".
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
};

} // namespace platform
