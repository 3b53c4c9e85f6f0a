#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// One laid-out line: its text and its box inside the field, in field pixels.
struct TextLine {
    std::string text;
    double x = 0;
    double y = 0;
    double width = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    double lineHeight = 0;
    double textWidth = 0;  // widest line
    double textHeight = 0; // all lines
};

// Word wrap and alignment inside a box, independent of how glyphs are drawn: the caller
// measures a run of text (TTF or bitmap font) and says how tall a line is.
class TextLayout {
public:
    using Measure = std::function<double(std::string_view)>;

    // Space left free around the text on every side, the way desktop text fields do.
    static constexpr double kGutter = 2.0;

    static TextLayoutResult layout(const std::string& text, double boxWidth, double boxHeight, double lineHeight,
                                   const Measure& measure, HAlign hAlign, VAlign vAlign);

    // "left" / "center" / "right" (and "top" / "center" / "bottom"); false for anything else.
    static bool parseHAlign(const std::string& name, HAlign& out);
    static bool parseVAlign(const std::string& name, VAlign& out);
    static const char* name(HAlign a);
    static const char* name(VAlign a);

    // UTF-8 to code points; a broken sequence yields U+FFFD for each bad byte.
    static std::vector<uint32_t> codepoints(std::string_view utf8);
    // Byte length of the UTF-8 sequence starting at s[i] (1 for a broken one).
    static size_t sequenceLength(std::string_view s, size_t i);
};

} // namespace platform
