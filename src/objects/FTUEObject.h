/*
 * Holds the plain data of one tutorial step, with no behaviour of its own.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/display/Point.h"

namespace platform {
class DisplayObject;
}

namespace pondaro {

// One step of the in-level tutorial.
struct FTUEObject {
    std::string type;
    std::string arrDirection;
    platform::Point arrowPosition;
    platform::Point boardPosition;
    std::string boardString;
    double appearTime = 0;
    double showTime = 0;
    double scaleX = 1;
    double scaleY = 1;
    std::string menuContent;
    std::string trigger;
    std::string dismiss;
    bool active = false;
    // Shared ownership: copying a step copies the pointer, so both copies refer to the same
    // display object. It is null until one is assigned.
    std::shared_ptr<platform::DisplayObject> child;
    std::string qid;
    std::string snid;
    bool fbModeOnly = false;
};

} // namespace pondaro
