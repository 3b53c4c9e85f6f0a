#pragma once
#include <string>
#include <vector>

namespace platform {

// The calling thread's stack, for debugging dumps.
class CallStack {
public:
    // One text per frame, innermost first, leaving out this call and `skip` frames inside it:
    // the function's name when the program exports it (the game links with -rdynamic), else the
    // module and the offset into it.
    static std::vector<std::string> current(int skip = 0);
    // One frame as backtrace_symbols writes it ("module(mangled+0x1f) [0x55d0...]"): the
    // demangled function and its module, or the module and offset when it names no function.
    static std::string readable(const std::string& frame);
};

} // namespace platform
