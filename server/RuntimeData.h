#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace gameserver {

// The sample runtime values and experiments that the login reply carries, read from a JSON file
// {"experiments": [...], "runtimeData": {...}}. Values written in the file as objects or lists
// go out as JSON text, the form the game reads them in.
class RuntimeData {
public:
    // Throws std::runtime_error naming the file and the fault.
    static RuntimeData load(const std::string& path);
    static RuntimeData fromJson(const nlohmann::ordered_json& doc, const std::string& name);

    const nlohmann::ordered_json& values() const { return values_; }
    const nlohmann::ordered_json& experiments() const { return experiments_; }
    // "qrt_ver" of the values; empty when the file gives none.
    const std::string& version() const { return version_; }

private:
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    nlohmann::ordered_json experiments_ = nlohmann::ordered_json::array();
    std::string version_;
};

} // namespace gameserver
