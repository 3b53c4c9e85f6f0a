/*
 * Turns an error message and an optional exception into one log line, and passes debug dumps to
 * the log service.
 */
#include "manager/ErrorManager.h"

#include <nlohmann/json.hpp>

#include "logging/LogService.h"
#include "logging/Logger.h"

namespace pondaro {

void ErrorManager::logError(const std::string& message, const std::exception* error) {
    static const auto log = qdk::Logger::getLogger<ErrorManager>();
    log->error(formatLine(message, error));
}

void ErrorManager::logError(const std::string& message, const std::exception_ptr& error) {
    // rethrow_exception must not be given null, so a missing error takes the plain path here.
    if (!error) return logError(message, static_cast<const std::exception*>(nullptr));
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        logError(message, &e);
    } catch (...) {
        // A thrown value that is no std::exception has no description to read, so the line is
        // written as if no error were given.
        logError(message, static_cast<const std::exception*>(nullptr));
    }
}

void ErrorManager::printStackTrace(const std::string& text) { qdk::LogService::instance().printStackTrace(text); }

void ErrorManager::traceObject(const nlohmann::ordered_json& object) {
    qdk::LogService::instance().traceObject(object);
}

void ErrorManager::deepTrace(const nlohmann::ordered_json& object, int depth) {
    qdk::LogService::instance().deepTrace(object, depth);
}

} // namespace pondaro
