#pragma once
#include <any>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace pondaro {

// Reaching the nested parts of a menu clip by instance names joined with "/", and reading the
// plain values the scenes hand to their menus.
class ClipPath {
public:
    // The part at the path below the clip ("button_bff/button_txt"), or null when any step is
    // missing on the clips' current frames.
    static std::shared_ptr<platform::DisplayObject> find(const platform::DisplayObject* from, const std::string& path);
    // Text of the part at the path (a text field or the text fields inside it); nothing when missing.
    static void setText(const platform::DisplayObject* from, const std::string& path, const std::string& text);
    static void showFrame(const platform::DisplayObject* from, const std::string& path, int frame);
    static void setVisible(const platform::DisplayObject* from, const std::string& path, bool visible);
    // A level number or another value handed over as text or as a number; "" for anything else.
    static std::string text(const std::any& value);
};

} // namespace pondaro
