#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qdk/util/TypedRecord.h"

namespace qdk {

// A push sent to a friend's device through the native side.
class PushMessage : public TypedRecord {
public:
    std::optional<std::string> message;
    int32_t badgeNumber = 0;
    std::optional<std::string> soundEffect;
    std::optional<std::string> actionButtonKey;
    std::optional<std::string> messageID;
    int32_t eventType = 0; // the receiving device routes the push by it
    std::optional<nlohmann::ordered_json> appData;
    std::optional<nlohmann::ordered_json> vars;
    int32_t expiry = 0;

    void writeFields(Fields& out) const override {
        out.text("message", message)
            .integer("badgeNumber", badgeNumber)
            .text("soundEffect", soundEffect)
            .text("actionButtonKey", actionButtonKey)
            .text("messageID", messageID)
            .integer("eventType", eventType)
            .record("appData", appData)
            .record("vars", vars)
            .integer("expiry", expiry);
    }
};

} // namespace qdk
