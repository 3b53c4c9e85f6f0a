/*
 * Keeps one replaceable RunningLevel that is never null, so callers of get() need no check.
 */
#include "manager/RunningLevel.h"

#include "platform/ResetList.h"

namespace pondaro {

namespace {
std::shared_ptr<RunningLevel>& current() {
    static std::shared_ptr<RunningLevel> s = std::make_shared<RunningLevel>();
    return s;
}
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "RunningLevel", [] { RunningLevel::resetForTests(); });
} // namespace

// The reference lasts only until set() or resetForTests() swaps the object, so fetch it anew
// instead of keeping it.
const RunningLevel& RunningLevel::get() { return *current(); }

void RunningLevel::set(std::shared_ptr<RunningLevel> level) {
    current() = level ? std::move(level) : std::make_shared<RunningLevel>();
}

void RunningLevel::resetForTests() { current() = std::make_shared<RunningLevel>(); }

} // namespace pondaro
