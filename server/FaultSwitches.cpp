/*
 * Keeps a list of faults to inject and works out which of them hit a given request. take() folds
 * the matching switches into one Plan and uses up their counts, while wait() and hold() block the
 * calling thread for the delay and drop faults. One mutex guards the list and the waiting state,
 * and one condition variable wakes both kinds of waiter.
 */
#include "FaultSwitches.h"

namespace gameserver {

void FaultSwitches::set(Kind kind, const std::string& operation, int count, int delayMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count == 0) return;
    switches_.push_back({kind, operation, count, delayMs});
}

void FaultSwitches::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    switches_.clear();
}

FaultSwitches::Plan FaultSwitches::take(const std::string& operation) {
    std::lock_guard<std::mutex> lock(mutex_);
    Plan plan;
    // Every matching switch adds to the plan, so two delays of 100 and 250 ms give 350. A negative
    // count is never lowered and thus lasts until clear().
    for (auto& s : switches_) {
        if (s.remaining == 0 || (!s.operation.empty() && s.operation != operation)) continue;
        switch (s.kind) {
        case Kind::Conflict: plan.conflict = true; break;
        case Kind::Forbidden: plan.forbidden = true; break;
        case Kind::Delay: plan.delayMs += s.delayMs; break;
        case Kind::Drop: plan.drop = true; break;
        case Kind::NonJson: plan.nonJson = true; break;
        }
        if (s.remaining > 0) --s.remaining;
    }
    std::erase_if(switches_, [](const Switch& s) { return s.remaining == 0; });
    return plan;
}

bool FaultSwitches::wait(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return shutdown_; });
    return !shutdown_;
}

void FaultSwitches::hold(int maxMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The generation at entry tells a later release from an earlier one, so a request held after
    // releaseHeld() waits for the next release.
    uint64_t generation = releaseGeneration_;
    ++held_;
    cv_.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return shutdown_ || releaseGeneration_ != generation; });
    --held_;
}

void FaultSwitches::releaseHeld() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++releaseGeneration_;
    }
    cv_.notify_all();
}

int FaultSwitches::heldCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

void FaultSwitches::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shutdown_ = true;
    }
    cv_.notify_all();
}

void FaultSwitches::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    shutdown_ = false;
}

std::optional<FaultSwitches::Kind> FaultSwitches::kindFromName(const std::string& name) {
    if (name == "conflict" || name == "409") return Kind::Conflict;
    if (name == "forbidden" || name == "403") return Kind::Forbidden;
    if (name == "delay") return Kind::Delay;
    if (name == "drop") return Kind::Drop;
    if (name == "nonjson" || name == "non-json") return Kind::NonJson;
    return std::nullopt;
}

} // namespace gameserver
