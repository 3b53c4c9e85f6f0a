// Menu timelines: the main XML of a ".vsa" container, loaded, every clip built and played.
#include <stdexcept>

#include "ContainerSupport.h"
#include "FuzzSupport.h"
#include "pellix/display/VffClip.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Matrix.h"
#include "platform/display/NullPainter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::freshFramework();
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pellix::VffResource res("fuzz.vsa");
    std::string error;
    if (!res.loadFromBytes("fuzz.vsa", fuzz::containerWith(fuzz::text(data, size)), &error)) return 0;
    platform::NullPainter painter;
    // A few clips each: one instance may build thousands of clips, a file may hold thousands.
    int left = 16;
    for (const auto& name : res.clipNames()) {
        if (left-- == 0) break;
        try {
            auto clip = res.getInstance(name);
            if (!clip) continue;
            for (int frame = 0; frame < 3; ++frame) {
                painter.beginFrame(0);
                clip->renderTree(painter, platform::Matrix(), 1.0f);
            }
            clip->gotoAndStop(2);
            clip->gotoAndPlay("in");
            clip->clone();
            clip->dispose();
        } catch (const std::runtime_error&) {}
    }
    return 0;
}
