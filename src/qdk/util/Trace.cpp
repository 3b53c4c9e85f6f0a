#include "qdk/util/Trace.h"

#include <cstdio>

#include "platform/ResetList.h"

namespace qdk {

namespace {
Trace::Sink& sinkSlot() {
    static Trace::Sink sink;
    return sink;
}
} // namespace

void Trace::line(const std::string& text) {
    auto& sink = sinkSlot();
    if (sink) {
        Sink current = sink; // a sink may replace itself
        current(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void Trace::setSink(Sink sink) { sinkSlot() = std::move(sink); }

void Trace::resetForTests() { sinkSlot() = nullptr; }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "Trace", [] { Trace::resetForTests(); });
} // namespace

} // namespace qdk
