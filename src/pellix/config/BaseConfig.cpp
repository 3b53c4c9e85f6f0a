/*
 * Finds records by id with a linear scan.
 */
#include "pellix/config/BaseConfig.h"

#include "platform/ScriptValue.h"

namespace pellix {

// The pointer leads into items; changing that vector can invalidate it.
const BaseConfig::Record* BaseConfig::getObjectById(const std::string& id) const {
    if (items.empty() || !items.front().count("id")) return nullptr;
    for (auto& r : items) {
        auto it = r.find("id");
        if (it != r.end() && it->second == id) return &r;
    }
    return nullptr;
}

const BaseConfig::Record* BaseConfig::getObjectById(double id) const {
    return getObjectById(platform::script::numberToString(id));
}

} // namespace pellix
