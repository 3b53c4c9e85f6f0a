#include "dorvak/client/base/DebugLog.h"

#include "platform/ResetList.h"

namespace dorvak {

namespace {
DebugLog::Sink& sink() {
    static DebugLog::Sink s;
    return s;
}
} // namespace

void DebugLog::write(const std::string& line) {
    if (sink()) sink()(line);
}

void DebugLog::setSink(Sink s) { sink() = std::move(s); }

void DebugLog::resetForTests() { sink() = nullptr; }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::dorvak, "DebugLog", [] { DebugLog::resetForTests(); });
} // namespace

} // namespace dorvak
