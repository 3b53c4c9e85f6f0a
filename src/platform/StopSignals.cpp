/*
 * Records the first stop signal's number for the program to poll through requested(); install()
 * has to run first, or signals keep the handling they had.
 */
#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>

#include "platform/ResetList.h"

namespace platform {

namespace {

std::atomic<int> s_requested{0};

extern "C" void onStopSignal(int sig) {
    int none = 0;
    if (s_requested.compare_exchange_strong(none, sig)) return;
    // Asked again before the first was handled: the default action, now.
    std::signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so this one strikes when the handler
    // returns.
    std::raise(sig);
}

} // namespace

void StopSignals::install() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

int StopSignals::requested() { return s_requested.load(); }

void StopSignals::resetForTests() { s_requested = 0; }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "StopSignals", [] { StopSignals::resetForTests(); });
} // namespace

} // namespace platform
