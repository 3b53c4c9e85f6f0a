#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapFilter;
}

namespace pellix {

// Reads the compact filter strings of text fields: entries separated by ";", pairs by
// ",", key and value by ":", e.g. "name:glowFilter,color:0xffffff,blurX:4,blurY:4,strength:2".
// One key table serves the whole string, so a key a later entry leaves out keeps the
// value an earlier one gave it; inner, knockout and hideObject hold only when the
// entry itself says "true".
class TextFilterParser {
public:
    struct FilterEntry {
        enum class Kind { Glow, DropShadow } kind = Kind::Glow;
        // Values the string left out (or that are not numbers) take the filter's own defaults.
        uint32_t color = 0;
        double alpha = 1, blurX = 0, blurY = 0, strength = 1;
        int quality = 1;
        bool inner = false, knockout = false, hideObject = false;
        double distance = 0, angle = 0;
    };

    // The empty text and "0" give none; an unknown name adds nothing for its entry. A text that
    // is not read as written (an unknown key or filter, a pair without value, a value that is no
    // number, a specification naming no filter) gives what it can and one error line through
    // the framework's debug facade naming the text and each fault.
    static std::vector<FilterEntry> parse(const std::string& filters);
    static std::vector<std::shared_ptr<platform::BitmapFilter>> makeFilters(const std::string& filters);
    static std::shared_ptr<platform::BitmapFilter> makeFilter(const FilterEntry& entry);
};

} // namespace pellix
