/*
 * Sends trace lines to an installed sink, or to stderr when write reports that none took them.
 */
#include "qdk/util/Trace.h"

#include "platform/LineSink.h"
#include "platform/ResetList.h"

namespace qdk {

namespace {
platform::LineSink<const std::string&>& sinkSlot() {
    // Built on first use, so tracing works even while other files' static objects are still being
    // initialised.
    static platform::LineSink<const std::string&> sink;
    return sink;
}
} // namespace

void Trace::line(const std::string& text) {
    if (!sinkSlot().write(text)) platform::writeStderrLine(text);
}

void Trace::setSink(Sink sink) { sinkSlot().set(std::move(sink)); }

void Trace::resetForTests() { sinkSlot().reset(); }

namespace {
// The variable exists for its initialiser, which enters the reset in the list during static
// initialisation.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "Trace", [] { Trace::resetForTests(); });
} // namespace

} // namespace qdk
