/*
 * Appends each request to the journal as one line and answers null, whether or not the write
 * succeeded.
 */
#include "platform/sdk/SdkInstallTrackerHandler.h"

#include <nlohmann/json.hpp>

#include "platform/JsonWriter.h"

namespace platform {

NativeValue SdkInstallTrackerHandler::call(const std::string& op, const std::vector<NativeValue>& args) {
    journal_.append(op + " " + writeJson(journalArgs(op, args)));
    return nullptr;
}

} // namespace platform
