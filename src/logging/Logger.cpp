/*
 * Keeps the default category, its logger and a list of the targets added through this facade, and
 * passes the real work on to Log. The list lets removeTargets take out exactly those targets. The
 * default shortcuts stay silent until initialize has created their logger.
 */
#include "logging/Logger.h"

#include "platform/ResetList.h"

namespace qdk {

namespace {
struct State {
    std::string defaultCategory = "GAME";
    std::shared_ptr<LogLogger> defaultLogger;
    std::vector<std::shared_ptr<LoggingTarget>> targets;
};

State& state() {
    static State s;
    return s;
}
} // namespace

void Logger::initialize(const std::string& defaultCategory) {
    auto& s = state();
    // An empty argument keeps the current category, including one set by an earlier call.
    if (!defaultCategory.empty()) s.defaultCategory = defaultCategory;
    s.defaultLogger = Log::getLogger(s.defaultCategory);
}

void Logger::addTarget(const std::shared_ptr<LoggingTarget>& target, const std::optional<std::string>& category) {
    if (!target) return;
    auto& s = state();
    Log::getLogger(category ? *category : s.defaultCategory);
    Log::addTarget(target);
    // Nothing checks for duplicates, so a target added twice is listed twice and removeTargets
    // asks for its removal twice.
    s.targets.push_back(target);
}

// Returns a copy of the list, so a caller can loop over it while targets are added or removed; the
// targets themselves are shared.
std::vector<std::shared_ptr<LoggingTarget>> Logger::getTargets() { return state().targets; }

std::shared_ptr<LogLogger> Logger::getLogger(const std::string& category) { return Log::getLogger(category); }

const std::string& Logger::defaultCategory() { return state().defaultCategory; }

void Logger::logDefault(int32_t level, const std::string& message, bool askEnabled) {
    auto& s = state();
    if (!s.defaultLogger) return;
    // Skipped for debug, which hands its message on whatever the targets' levels are.
    if (askEnabled && !Log::isLevelEnabled(level)) return;
    s.defaultLogger->log(level, message);
}

void Logger::removeTargets() {
    auto& s = state();
    for (const auto& t : s.targets) Log::removeTarget(t);
    s.targets.clear();
}

void Logger::resetForTests() {
    // Must come before the state is replaced, since the list of targets to remove is part of it.
    removeTargets();
    state() = State{};
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "Logger", [] { Logger::resetForTests(); });
} // namespace

} // namespace qdk
