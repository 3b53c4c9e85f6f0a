#pragma once
#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace dorvak {

// Graph, meta and query answers: the envelope's "status" and "result" (null when missing), or
// the failure envelope and null.
using ResultCallback = std::function<void(const nlohmann::ordered_json& status, const nlohmann::ordered_json& result)>;

} // namespace dorvak
