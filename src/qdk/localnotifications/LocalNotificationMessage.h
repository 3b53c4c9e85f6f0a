#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qdk/util/TypedRecord.h"

namespace qdk {

// A notification the device shows at a given time while the game is not running.
class LocalNotificationMessage : public TypedRecord {
public:
    std::optional<double> time; // seconds since the epoch
    std::optional<std::string> contentText;
    bool hasAction = false;
    std::optional<std::string> alertAction;
    std::optional<std::string> alertLaunchImage;
    std::optional<std::string> soundName;
    int32_t badgeNumber = 0;
    std::optional<nlohmann::ordered_json> userinfo; // handed back when the player opens the game from it
    std::optional<std::string> titleText;
    std::optional<std::string> tickerText;
    int32_t res_id = 0;
    int32_t notifId = 0;

    void writeFields(Fields& out) const override {
        out.real("time", time)
            .text("contentText", contentText)
            .boolean("hasAction", hasAction)
            .text("alertAction", alertAction)
            .text("alertLaunchImage", alertLaunchImage)
            .text("soundName", soundName)
            .integer("badgeNumber", badgeNumber)
            .record("userinfo", userinfo)
            .text("titleText", titleText)
            .text("tickerText", tickerText)
            .integer("res_id", res_id)
            .integer("notifId", notifId);
    }
};

} // namespace qdk
