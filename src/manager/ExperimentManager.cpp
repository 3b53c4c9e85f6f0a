#include "manager/ExperimentManager.h"

#include <nlohmann/json.hpp>

#include "platform/ScriptValue.h"

namespace pondaro {

ExperimentManager::ExperimentManager(const nlohmann::json& list) {
    if (!list.is_array()) return;
    for (auto& e : list) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
        // One experiment per name: the last record wins.
        variants_[e["name"].get<std::string>()] =
            e.contains("variant") ? platform::script::toInt32(platform::script::toNumber(e["variant"])) : 0;
    }
}

int ExperimentManager::getVariant(const std::string& name) const {
    auto it = variants_.find(name);
    return it == variants_.end() ? 0 : it->second;
}

} // namespace pondaro
