#include "platform/ErrorHook.h"

#include <cstdio>

#include "platform/ResetList.h"

namespace platform {

namespace {
ErrorHook::Handler& handlerSlot() {
    static ErrorHook::Handler h;
    return h;
}
} // namespace

std::string ErrorHook::format(const std::string& source, const std::string& message) {
    return source.empty() ? message : source + ": " + message;
}

void ErrorHook::report(const std::string& source, const std::string& message) {
    auto& h = handlerSlot();
    if (h) {
        // Copy first: a handler may replace itself while it runs.
        Handler current = h;
        try {
            current(source, message);
            return;
        } catch (...) {
            // A failing handler must not hide the error; fall back to stderr.
        }
    }
    std::fprintf(stderr, "%s\n", format(source, message).c_str());
    std::fflush(stderr);
}

void ErrorHook::setHandler(Handler handler) { handlerSlot() = std::move(handler); }

void ErrorHook::resetForTests() { handlerSlot() = nullptr; }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "ErrorHook", [] { ErrorHook::resetForTests(); });
} // namespace

} // namespace platform
