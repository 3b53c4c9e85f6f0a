// Frame animations: the main XML of an ".ani" container, loaded and played.
#include <stdexcept>

#include "ContainerSupport.h"
#include "FuzzSupport.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"

// libFuzzer calls this once, before the first input, so the framework and the silent handler are
// ready for each run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::freshFramework();
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pellix::AnimationResource res("fuzz.ani");
    std::string error;
    if (!res.loadFromBytes("fuzz.ani", fuzz::containerWith(fuzz::text(data, size)), &error)) return 0;
    for (const auto& name : res.animationNames()) {
        // Each animation has its own try, so a runtime_error from one does not keep the remaining
        // names from being played.
        try {
            auto a = res.getInstance(name);
            if (a) a->advanceTime(0.25f);
            if (a) res.instanceRemoved(*a);
        } catch (const std::runtime_error&) {}
    }
    return 0;
}
