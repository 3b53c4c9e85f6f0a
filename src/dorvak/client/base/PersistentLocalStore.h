#pragma once
#include <memory>
#include <string>

#include "dorvak/client/ILocalStorage.h"

namespace platform {
class KeyValueStore;
}

namespace dorvak {

// A local copy store kept on the device in the platform's key-value store of that name. When the
// store cannot be opened it stays inert: get gives none, the rest does nothing (and sync says
// that nothing was kept).
class PersistentLocalStore : public ILocalStorage {
public:
    explicit PersistentLocalStore(const std::string& name);
    std::optional<nlohmann::ordered_json> get(const std::string& key) override;
    void set(const std::string& key, const nlohmann::ordered_json& value) override;
    void unset(const std::string& key) override;
    platform::WriteResult sync() override;
    void clear() override;
    bool isOpen() const { return store_ != nullptr; }
    // The number of keys held (for tests and diagnostics).
    size_t size() const;

private:
    std::string name_;
    std::shared_ptr<platform::KeyValueStore> store_;
};

} // namespace dorvak
