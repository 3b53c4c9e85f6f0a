// The strict JSON reader, and writing what it accepted.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/JsonWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto value = platform::parseJsonStrict(fuzz::text(data, size), &error);
    if (value) platform::writeJson(*value);
    return 0;
}
