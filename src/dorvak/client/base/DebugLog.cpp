#include "dorvak/client/base/DebugLog.h"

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

} // namespace dorvak
