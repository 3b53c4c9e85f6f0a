/*
 * Turns one experiment record of parsed JSON into a value object, falling back to an empty name
 * and variant 0 instead of failing.
 */
#include "engine/classes/Experiment.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ScriptValue.h"

namespace pondaro {

Experiment Experiment::loadObject(const nlohmann::json& o) {
    std::string name;
    int32_t variant = 0;
    if (o.is_object()) {
        if (auto it = o.find("name"); it != o.end()) name = platform::script::toString(*it);
        if (auto it = o.find("variant"); it != o.end() && (it->is_number() || it->is_string())) {
            double v = platform::script::toNumber(*it);
            // NaN or infinity from the conversion becomes 0 before the narrowing to an integer.
            variant = std::isfinite(v) ? platform::script::toInt32(v) : 0;
        }
    }
    return Experiment(std::move(name), variant);
}

} // namespace pondaro
