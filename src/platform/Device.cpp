/*
 * Keeps the OS text and screen size in one process-wide state that starts with desktop defaults,
 * and builds the capabilities text from it. Memory use is read from Linux's /proc, and the heap
 * tuning takes effect on glibc.
 */
#include "platform/Device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <unistd.h>

#include "platform/Http.h"
#include "platform/ResetList.h"

#ifndef PONDARO_VERSION
// Fallback for a build that does not define the version itself.
#define PONDARO_VERSION "0.0.0"
#endif

namespace platform {

namespace {
const char* const kDefaultOs = "Linux 6.1 (desktop)";
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 960;

struct State {
    std::string os = kDefaultOs;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
};

// Built on the first call, so it is ready even when a static initializer of another file gets here
// first.
State& state() {
    static State s;
    return s;
}

// Reads a line such as "VmRSS:   12345 kB"; strtol skips the blanks and stops before the unit.
// Answers -1 when the file or the line is absent.
long residentKbFromStatus() {
    FILE* f = std::fopen("/proc/self/status", "re");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kb = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// statm counts in pages, the second field being the resident ones: with 4096-byte pages, 3000
// pages give 3000 * 4 = 12000 kB.
long residentKbFromStatm() {
    FILE* f = std::fopen("/proc/self/statm", "re");
    if (!f) return -1;
    long size = 0, resident = 0;
    int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (n != 2) return -1;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}
} // namespace

void Device::returnLargeBlocksWhenFreed() {
#ifdef M_MMAP_THRESHOLD
    // A fixed threshold: glibc raises its own after each large free, and then keeps large blocks
    // in the heap, where they stay resident around the small blocks allocated after them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Free space at the top of the heap goes back to the system once it exceeds 4 MB.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void Device::releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

std::string Device::osDescription() { return state().os; }

void Device::setOsDescription(const std::string& os) { state().os = os; }

int Device::screenWidth() { return state().width; }

int Device::screenHeight() { return state().height; }

void Device::setScreenSize(int w, int h) {
    if (w <= 0 || h <= 0) return; // keep the last good size
    state().width = w;
    state().height = h;
}

std::string Device::appVersion() { return PONDARO_VERSION; }

std::string Device::capabilities() {
    // One URL-encoded text, as the runtime reports its device: system, screen, language, version.
    const auto& s = state();
    // The free texts are encoded so that an '&' or '=' inside them cannot be taken for a field
    // boundary.
    return "OS=" + urlEncode(s.os) + "&R=" + std::to_string(s.width) + "x" + std::to_string(s.height) +
           "&L=en&V=" + urlEncode(appVersion()) + "&M=" + urlEncode("Pondaro desktop");
}

int Device::privateMemoryMB() {
    long kb = residentKbFromStatus();
    if (kb < 0) kb = residentKbFromStatm();
    if (kb < 0) return 0;
    // Rounds to the nearest megabyte: 1535 kB gives 1, 1536 kB gives 2. A result of 0 can also
    // mean that neither source could be read.
    return static_cast<int>((kb + 512) / 1024);
}

void Device::resetForTests() { state() = State{}; }

namespace {
// The initializer registers the reset before any test runs; the variable exists for that side
// effect.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "Device", [] { Device::resetForTests(); });
} // namespace

} // namespace platform
