#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/EventDispatcher.h"

namespace qdk {

// The server's runtime values as the log service reads them. The game's runtime manager provides
// them and sends "Initialized" from its event source whenever a new set arrived.
class IRuntimeValues {
public:
    static inline const std::string INITIALIZED = "Initialized";

    virtual ~IRuntimeValues() = default;
    virtual bool initialized() const = 0;
    // nullopt when the key is not among the values.
    virtual std::optional<nlohmann::json> getValue(const std::string& key) const = 0;
    virtual platform::EventDispatcher& eventSource() = 0;
};

} // namespace qdk
