// Packed containers as stored: the binary reader, the inspector and both resources.
#include "ContainerSupport.h"
#include "FuzzSupport.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ContainerInspector.h"
#include "pellix/resource/ContainerReader.h"
#include "pellix/resource/VffResource.h"
#include "platform/ByteInput.h"
#include "platform/display/PixelSink.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::freshFramework();
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::text(data, size);
    std::string error, out;
    pellix::ContainerReader reader;
    // The result is ignored on purpose: the steps below take the same bytes whether or not this
    // full read accepted them.
    reader.read("fuzz.ani", bytes, &error);
    // The index a load reads, and each page decoded alone from where it says the page lies.
    pellix::ContainerReader index;
    // Page entries are looked at only once the index has been accepted, as the loop relies on its
    // count.
    if (index.readIndex("fuzz.ani", bytes, &error))
        for (size_t k = 0; k < index.pageCount(); ++k) {
            const auto& page = index.pageEntry(k);
            if (page.where.offset + page.where.length > bytes.size()) continue;
            // Hides the string of the same name above. A new bitmap for each page keeps one page's
            // pixels out of the next.
            platform::Bitmap out;
            platform::BitmapSink sink(out);
            platform::MemoryInput input(bytes.data() + page.where.offset, size_t(page.where.length));
            pellix::ContainerReader::decodeBitmap(input, page.where, page.width, page.height, sink, &error);
        }
    pellix::ContainerInspector::describe("fuzz.vsa", bytes, out, &error);
    // Both resource kinds get the same bytes, so each loader also meets containers written for the
    // other.
    pellix::AnimationResource animations("fuzz.ani");
    animations.loadFromBytes("fuzz.ani", bytes, &error);
    pellix::VffResource timelines("fuzz.vsa");
    timelines.loadFromBytes("fuzz.vsa", bytes, &error);
    return 0;
}
