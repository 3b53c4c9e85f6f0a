// Replay scripts (--script).
#include "platform/Script.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = platform::Script::parse(fuzz::text(data, size), "fuzz.script", &error);
    // A refused script gives nothing to ask; an accepted one is queried at its own end.
    if (script) script->eventsAt(script->lastFrame());
    return 0;
}
