#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dorvak {

// One request to the game server; the callbacks run later from the main loop.
class IXOperation {
public:
    using EnvelopeCallback = std::function<void(const nlohmann::ordered_json& envelope)>;
    using Headers = std::map<std::string, std::string>;
    virtual ~IXOperation() = default;
    virtual void run(EnvelopeCallback cb = nullptr, EnvelopeCallback errorCb = nullptr, const Headers& headers = {},
                     std::optional<std::string> data = std::nullopt) = 0;
};

} // namespace dorvak
