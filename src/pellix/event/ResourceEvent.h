#pragma once
#include <any>
#include <string>

#include "pellix/event/BaseEvent.h"

namespace pellix {

// Load and restore notifications of resources, the resource loader and the resource manager.
class ResourceEvent : public BaseEvent {
public:
    static constexpr const char* LOAD_PROGRESS = "loadprogress"; // data: double 0..1
    static constexpr const char* LOAD_COMPLETE = "resourceeventloadcomplete";
    static constexpr const char* ALL_LOAD_COMPLETE = "resourceeventallloadcomplete";
    static constexpr const char* RESTORE_START = "resourceeventcontextrestorestart";
    static constexpr const char* RESTORE_PROGRESS = "resourceeventcontextrestoreprogress"; // data: double 0..1
    static constexpr const char* RESTORE_COMPLETE = "resourceeventcontextrestorecomplete";
    // A file that cannot be read or decoded; data: std::string naming the file and the fault.
    static constexpr const char* LOAD_ERROR = "resourceeventloaderror";

    explicit ResourceEvent(std::string type, bool bubbles = false, std::any data = {})
        : BaseEvent(std::move(type), bubbles, std::move(data)) {}
};

} // namespace pellix
