/*
 * Passes debug lines to one process-wide sink and registers its reset with the dorvak layer during
 * static initialisation.
 */
#include "dorvak/client/base/DebugLog.h"

#include "platform/LineSink.h"
#include "platform/ResetList.h"

namespace dorvak {

namespace {
// Built at first use, so other static initialisers can already write lines.
platform::LineSink<const std::string&>& sink() {
    static platform::LineSink<const std::string&> s;
    return s;
}
} // namespace

void DebugLog::write(const std::string& line) { sink().write(line); }

void DebugLog::setSink(Sink s) { sink().set(std::move(s)); }

void DebugLog::resetForTests() { sink().reset(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::dorvak, "DebugLog", [] { DebugLog::resetForTests(); });
} // namespace

} // namespace dorvak
