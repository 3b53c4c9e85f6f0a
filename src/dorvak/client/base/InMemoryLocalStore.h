/*
 * Implements the local storage interface on an ordered map held in memory, so entries last only as
 * long as the object. Setting an existing key replaces its value.
 */
#pragma once
#include <map>
#include <string>

#include "dorvak/client/ILocalStorage.h"

namespace dorvak {

// A local copy store that ends with the program.
class InMemoryLocalStore : public ILocalStorage {
public:
    explicit InMemoryLocalStore(std::string name = "") : name_(std::move(name)) {}
    std::optional<nlohmann::ordered_json> get(const std::string& key) override;
    void set(const std::string& key, const nlohmann::ordered_json& value) override;
    void unset(const std::string& key) override { map_.erase(key); }
    // Nothing waits to be written, so this succeeds at once.
    platform::WriteResult sync() override { return platform::WriteResult::success(); }
    void clear() override { map_.clear(); }
    size_t size() const { return map_.size(); }

private:
    std::string name_;
    std::map<std::string, nlohmann::ordered_json> map_;
};

} // namespace dorvak
