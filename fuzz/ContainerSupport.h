#pragma once
// Wraps a fuzzed main XML into a container with one small atlas page, so that the fuzzer works
// on the XML rather than on zlib streams it can hardly get right.
#include <string>

#include "pellix/resource/ContainerWriter.h"
#include "platform/ResetList.h"
#include "platform/display/Bitmap.h"

namespace fuzz {

inline std::string containerWith(const std::string& mainXml) {
    static const std::string page =
        R"(<TextureAtlas imagePath="page.png"><SubTexture name="a" x="0" y="0" width="4" height="4"/>)"
        R"(<SubTexture name="b" x="4" y="0" width="4" height="4"/><SubTexture name="dot" x="0" y="4" width="2" height="2"/></TextureAtlas>)";
    pellix::ContainerWriter w;
    w.addPage(platform::Bitmap(8, 8, 0xFF336699u), page);
    w.setMainXml(mainXml);
    return w.write(1);
}

inline void freshFramework() { platform::ResetList::resetForTests(platform::Layer::pellix); }

} // namespace fuzz
