/*
 * Prints a line to stderr through a fixed format, so percent signs stay literal.
 */
#include "platform/LineSink.h"

#include <cstdio>

namespace platform {

void writeStderrLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace platform
