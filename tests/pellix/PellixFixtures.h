#pragma once
// Small containers built at test time with the library's own writer.
#include <memory>
#include <string>
#include <vector>

#include "pellix/debug/Debug.h"
#include "pellix/event/ContextSignal.h"
#include "pellix/resource/ContainerWriter.h"
#include "platform/Device.h"
#include "platform/MainLoop.h"
#include "platform/ResetList.h"
#include "platform/Storage.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Juggler.h"
#include "platform/display/Texture.h"

namespace fixtures {

// One pixel of a texture's root, wherever its pixels are kept (decoded from its source when it
// keeps none); 0 when it has none.
inline uint32_t rootPixel(const platform::Texture& t, int x, int y) {
    auto px = t.readPixels(x, y, 1, 1);
    return px && !px->empty() ? px->pixel(0, 0) : 0;
}

struct Sub {
    std::string name;
    int x, y, w, h;
};

inline std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

inline std::string atlasXml(const std::vector<Sub>& subs) {
    std::string s = "<TextureAtlas imagePath=\"page.png\">";
    for (auto& t : subs)
        s += "<SubTexture name=\"" + xmlEscape(t.name) + "\" x=\"" + std::to_string(t.x) + "\" y=\"" +
             std::to_string(t.y) + "\" width=\"" + std::to_string(t.w) + "\" height=\"" + std::to_string(t.h) + "\"/>";
    return s + "</TextureAtlas>";
}

// A page of w x h whose sub-textures are laid out in one row of 4 x 4 cells.
struct Page {
    platform::Bitmap bitmap;
    std::string xml;
};

inline Page rowPage(const std::vector<std::string>& names, uint32_t fill = 0xFF336699) {
    Page p;
    int w = std::max<int>(4, int(names.size()) * 4);
    p.bitmap = platform::Bitmap(w, 4, fill);
    std::vector<Sub> subs;
    for (size_t i = 0; i < names.size(); ++i) subs.push_back({names[i], int(i) * 4, 0, 4, 4});
    p.xml = atlasXml(subs);
    return p;
}

inline std::string container(const std::vector<Page>& pages, const std::string& mainXml) {
    pellix::ContainerWriter w;
    for (auto& p : pages) w.addPage(p.bitmap, p.xml);
    w.setMainXml(mainXml);
    return w.write();
}

// Fresh framework state: debug off, an empty clock, a virtual main loop, and every other
// singleton of the framework and the platform as it starts.
inline void resetFramework() { platform::ResetList::resetForTests(platform::Layer::pellix); }

// Captures debug lines while alive (debug mode on).
struct DebugLines {
    std::vector<std::string> lines;
    DebugLines() {
        pellix::Debug::IS_DEBUG = true;
        pellix::Debug::setTraceSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~DebugLines() {
        pellix::Debug::setTraceSink(nullptr);
        pellix::Debug::IS_DEBUG = false;
    }
    bool contains(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace fixtures
