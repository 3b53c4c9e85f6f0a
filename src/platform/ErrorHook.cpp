/*
 * Passes each reported failure to the installed handler and falls back to a line on stderr when
 * the handler slot does not accept it or throws. The handler sits in one process-wide slot,
 * created on first use.
 */
#include "platform/ErrorHook.h"

#include "platform/LineSink.h"
#include "platform/ResetList.h"

namespace platform {

namespace {
LineSink<const std::string&, const std::string&>& handlerSlot() {
    static LineSink<const std::string&, const std::string&> h;
    return h;
}
} // namespace

std::string ErrorHook::format(const std::string& source, const std::string& message) {
    // An empty source drops the prefix, so no line starts with a bare ": ".
    return source.empty() ? message : source + ": " + message;
}

void ErrorHook::report(const std::string& source, const std::string& message) {
    try {
        if (handlerSlot().write(source, message)) return;
    } catch (...) {
        // A failing handler must not hide the error; fall back to stderr.
    }
    writeStderrLine(format(source, message));
}

void ErrorHook::setHandler(Handler handler) { handlerSlot().set(std::move(handler)); }

void ErrorHook::resetForTests() { handlerSlot().reset(); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "ErrorHook", [] { ErrorHook::resetForTests(); });
} // namespace

} // namespace platform
