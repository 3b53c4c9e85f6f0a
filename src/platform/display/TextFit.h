#pragma once
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

// The visible text boxes under a display object whose text does not fit (a line wider than the
// box or lines taller than it: the text is cut there). Each is "PATH: "TEXT" needs WxH, its box is
// WxH", PATH the instance names from the root down (the menu's name first).
class TextFit {
public:
    static std::vector<std::string> overflowing(DisplayObject& root);
};

} // namespace platform
