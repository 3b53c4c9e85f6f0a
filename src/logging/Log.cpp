/*
 * Keeps one logger per category and passes each log event to the registered targets. dispatch()
 * offers an event to every target whose level and category filter admit it, and confines a
 * target's exception to that target. Loggers, targets and the nesting depth live in one shared
 * state; the depth bounds logging done from inside a target.
 */
#include "logging/Log.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/ResetList.h"
#include "qdk/util/Trace.h"

namespace qdk {

namespace {
// A target that logs while it handles an event must not start an endless chain.
constexpr int kMaxDepth = 4;

struct State {
    std::map<std::string, std::shared_ptr<LogLogger>> loggers;
    std::vector<std::shared_ptr<LoggingTarget>> targets;
    int depth = 0;
};

// Built on first use, so a logger can be requested during another unit's static initialisation.
State& state() {
    static State s;
    return s;
}
} // namespace

std::shared_ptr<LogLogger> Log::getLogger(const std::string& category) {
    auto& loggers = state().loggers;
    auto it = loggers.find(category);
    if (it != loggers.end()) return it->second;
    auto logger = std::make_shared<LogLogger>(category);
    loggers.emplace(category, logger);
    return logger;
}

bool Log::hasLogger(const std::string& category) { return state().loggers.count(category) != 0; }

void Log::addTarget(const std::shared_ptr<LoggingTarget>& target) {
    if (!target) return;
    auto& targets = state().targets;
    // A target registered twice would receive each event twice.
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
}

void Log::removeTarget(const std::shared_ptr<LoggingTarget>& target) {
    auto& targets = state().targets;
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
}

// Looks at levels only; a target may still refuse the event for its category.
bool Log::isLevelEnabled(int32_t level) {
    for (const auto& t : state().targets)
        if (t->level() <= level) return true;
    return false;
}

void Log::dispatch(const LogEvent& event) {
    auto& s = state();
    if (s.targets.empty()) return;
    // A target that logs once per event is entered at depths 0 to 3; the next event goes to the
    // trace instead, which does not pass through the targets.
    if (s.depth >= kMaxDepth) {
        Trace::line("Log event dropped (logging from inside logging): " + event.message);
        return;
    }
    // A snapshot: a target may add or remove targets while it runs.
    auto targets = s.targets;
    ++s.depth;
    // The destructor lowers the depth however the function is left; a missed decrement would use
    // up the limit for good and drop later events.
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } guard{s.depth};
    const std::string& category = event.category();
    // The copied pointers keep a target alive if it is removed meanwhile, and it still gets this
    // event.
    for (const auto& t : targets) {
        if (event.level < t->level() || !t->accepts(category)) continue;
        // A log call never throws: a failing target loses this event, the others still get it.
        try {
            t->logEvent(event);
        } catch (const std::exception& e) {
            Trace::line(std::string("A log target failed: ") + e.what());
        } catch (...) {
            Trace::line("A log target failed.");
        }
    }
}

// Loggers already handed out stay usable through their shared pointers, but the next request for
// their category makes a new one.
void Log::resetForTests() {
    auto& s = state();
    s.loggers.clear();
    s.targets.clear();
    s.depth = 0;
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "Log", [] { Log::resetForTests(); });
} // namespace

} // namespace qdk
