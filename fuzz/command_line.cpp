// The program's arguments: the input split at NUL bytes.
#include <vector>

#include "FuzzSupport.h"
#include "platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    // The last argument has no NUL after it, so it is pushed here. Empty input gives one empty
    // argument; the bytes a, NUL, b give "a" and "b".
    args.push_back(current);
    platform::CommandLine::Options options;
    std::string error;
    platform::CommandLine::parse(args, options, error);
    return 0;
}
