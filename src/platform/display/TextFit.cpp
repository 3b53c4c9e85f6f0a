/*
 * Walks a display tree depth first and reports each shown, non-empty text whose bounds stick out
 * of its box. The recursion hands the slash-joined names down and fills one vector shared by the
 * whole walk.
 */
#include "platform/display/TextFit.h"

#include <cmath>
#include <sstream>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

namespace platform {

namespace {

// Half a pixel either way is rounding, not a cut.
constexpr float kSlack = 0.5f;

void walk(DisplayObject& object, const std::string& path, std::vector<std::string>& out) {
    // A hidden or fully transparent object ends the walk for its whole subtree.
    if (!object.visible() || object.alpha() <= 0.0f) return;
    const std::string here = object.name().empty() ? path : (path.empty() ? object.name() : path + "/" + object.name());
    if (auto* text = dynamic_cast<TextField*>(&object)) {
        if (text->text().empty()) return;
        text->update();
        const Rectangle b = text->textBounds();
        // With a box 100 wide, a text at x 2 and 98.4 wide ends at 100.4 and passes; at 98.6 it
        // ends at 100.6 and is reported.
        const bool cut = b.x < -kSlack || b.y < -kSlack || b.x + b.width > text->boxWidth() + kSlack ||
                         b.y + b.height > text->boxHeight() + kSlack;
        if (cut) {
            std::ostringstream line;
            line << (here.empty() ? "(unnamed)" : here) << ": \"" << text->text() << "\" needs " << std::ceil(b.width)
                 << "x" << std::ceil(b.height) << ", its box is " << text->boxWidth() << "x" << text->boxHeight();
            out.push_back(line.str());
        }
        return;
    }
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object))
        for (const auto& child : container->children())
            if (child) walk(*child, here, out);
}

} // namespace

std::vector<std::string> TextFit::overflowing(DisplayObject& root) {
    std::vector<std::string> out;
    walk(root, "", out);
    return out;
}

} // namespace platform
