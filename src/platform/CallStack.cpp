#include "platform/CallStack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

constexpr int kMaxFrames = 64;

} // namespace

std::string CallStack::readable(const std::string& frame) {
    // Read from the end: the module's path may itself hold parentheses.
    const auto bracket = frame.rfind(" [");
    const auto close = frame.rfind(')', bracket == std::string::npos ? std::string::npos : bracket);
    const auto open = close == std::string::npos ? std::string::npos : frame.rfind('(', close);
    if (open == std::string::npos) return frame;
    const auto plus = frame.find('+', open);
    std::string module = frame.substr(0, open);
    if (auto slash = module.rfind('/'); slash != std::string::npos) module.erase(0, slash + 1);
    const size_t nameEnd = plus != std::string::npos && plus < close ? plus : close;
    const std::string mangled = frame.substr(open + 1, nameEnd - open - 1);
    if (mangled.empty()) return module + frame.substr(open, close - open + 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    return (status == 0 && name ? std::string(name.get()) : mangled) + " (" + module + ")";
}

std::vector<std::string> CallStack::current(int skip) {
    void* frames[kMaxFrames];
    const int n = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> out;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, n), std::free);
    if (!symbols) return out;
    for (int i = 0; i < n; ++i) out.push_back(readable(symbols.get()[i]));
    // Frames above this function's own are not the caller's: a sanitizer's wrapper of backtrace
    // adds one. Where names are missing, this function is the first frame.
    size_t start = 1;
    for (size_t i = 0; i < out.size() && i < 4; ++i)
        if (out[i].find("platform::CallStack::current") != std::string::npos) {
            start = i + 1;
            break;
        }
    start += size_t(std::max(skip, 0));
    out.erase(out.begin(), out.begin() + long(std::min(start, out.size())));
    return out;
}

} // namespace platform
