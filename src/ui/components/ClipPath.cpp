/*
 * Walks down nested clips one name at a time and applies a text, frame or visibility to the part
 * it reaches. The setters do nothing when the path does not resolve, so a caller need not test for
 * the part first.
 */
#include "ui/components/ClipPath.h"

#include <cstdint>

#include "pellix/display/VffClip.h"
#include "platform/Text.h"
#include "ui/base/BaseUI.h"

namespace pondaro {

std::shared_ptr<platform::DisplayObject> ClipPath::find(const platform::DisplayObject* from, const std::string& path) {
    std::shared_ptr<platform::DisplayObject> at;
    const platform::DisplayObject* cur = from;
    // For "button_bff/button_txt", button_bff is looked up on the start clip and button_txt inside
    // button_bff. Each step but the last must therefore yield a VffClip.
    for (const auto& step : platform::text::split(path, '/')) {
        auto* clip = dynamic_cast<const pellix::VffClip*>(cur);
        if (!clip) return nullptr;
        at = clip->getProperty(step);
        if (!at) return nullptr;
        cur = at.get();
    }
    return at;
}

void ClipPath::setText(const platform::DisplayObject* from, const std::string& path, const std::string& text) {
    if (auto part = find(from, path)) BaseUI::setPartText(part.get(), text);
}

void ClipPath::showFrame(const platform::DisplayObject* from, const std::string& path, int frame) {
    if (auto part = find(from, path)) BaseUI::showPartFrame(part.get(), frame);
}

void ClipPath::setVisible(const platform::DisplayObject* from, const std::string& path, bool visible) {
    if (auto part = find(from, path)) part->setVisible(visible);
}

// any_cast matches the exact stored type and converts nothing: an int 12 gives "12", but a double
// 12.0 gives "". A null const char* also gives "".
std::string ClipPath::text(const std::any& value) {
    if (auto* s = std::any_cast<std::string>(&value)) return *s;
    if (auto* c = std::any_cast<const char*>(&value)) return *c ? *c : "";
    if (auto* i = std::any_cast<int>(&value)) return std::to_string(*i);
    if (auto* u = std::any_cast<unsigned>(&value)) return std::to_string(*u);
    if (auto* l = std::any_cast<int64_t>(&value)) return std::to_string(*l);
    return {};
}

} // namespace pondaro
