/*
 * Breaks a text into lines that fit a box and gives each line its position. layout() splits the
 * text into paragraphs and words, packs words greedily while the caller's measure says they fit,
 * and places the lines in a second pass, because vertical alignment needs the final line count.
 * The UTF-8 step in sequenceLength() serves both the cutting of long words and codepoints(). No
 * state is kept between calls.
 */
#include "platform/display/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

// Starts with one empty paragraph, so "a\n" gives "a" and "", and blank lines survive as empty
// entries.
std::vector<std::string> paragraphs(const std::string& text) {
    // Content texts use \r, \n and \r\n alike for a new line.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Two spaces in a row give an empty word: "a  b" becomes "a", "", "b". Joining with single spaces
// in layout() then restores both spaces.
std::vector<std::string> words(const std::string& para) {
    std::vector<std::string> out(1);
    for (char c : para) {
        if (c == ' ')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace

// Needs i < s.size(). The answer is at least 1 whatever the bytes are, so loops that step by it
// always end.
size_t TextLayout::sequenceLength(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return len;
}

std::vector<uint32_t> TextLayout::codepoints(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = sequenceLength(s, i);
        uint32_t cp;
        if (len == 1) {
            cp = c < 0x80 ? c : 0xFFFD;
        } else {
            // Keeps the payload bits of the lead byte; each following byte adds six. For C3 A9 the
            // mask is 0x1F, which leaves 3, and (3 << 6) | 0x29 gives U+00E9.
            cp = c & (0xFF >> (len + 1));
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

TextLayoutResult TextLayout::layout(const std::string& text, double boxWidth, double boxHeight, double lineHeight,
                                    const Measure& measure, HAlign hAlign, VAlign vAlign) {
    TextLayoutResult res;
    res.lineHeight = lineHeight;
    double avail = std::max(0.0, boxWidth - 2 * kGutter);

    auto push = [&](std::string line) {
        TextLine l;
        l.width = line.empty() ? 0 : measure(line);
        l.text = std::move(line);
        res.lines.push_back(std::move(l));
    };

    for (const auto& para : paragraphs(text)) {
        std::string line;
        // Means that no word was taken yet, which differs from line.empty(): after a leading space
        // the line is still "" but the next word must be joined with a space.
        bool lineEmpty = true;
        for (const auto& word : words(para)) {
            std::string candidate = lineEmpty ? word : line + " " + word;
            if (lineEmpty || measure(candidate) <= avail) {
                line = std::move(candidate);
                lineEmpty = false;
            } else {
                push(std::move(line));
                line = word;
            }
            // A word wider than the whole box is cut where it stops fitting, at least one
            // character a line so the loop always moves on.
            while (measure(line) > avail && line.size() > 1) {
                size_t cut = 0;
                for (size_t i = 0; i < line.size();) {
                    size_t next = i + sequenceLength(line, i);
                    // The first character is taken without measuring, so cut is never 0 after the
                    // loop. Whole prefixes are measured rather than single characters added up.
                    if (cut > 0 && measure(std::string_view(line).substr(0, next)) > avail) break;
                    cut = next;
                    i = next;
                }
                // A single multi-byte character wider than the box ends here. Without this exit it
                // would be pushed as its own line and leave an empty line behind.
                if (cut >= line.size()) break;
                push(line.substr(0, cut));
                line.erase(0, cut);
            }
        }
        // Also runs for an empty paragraph, which is how a blank line gets its height.
        push(std::move(line));
    }

    // A field with no text at all has no line.
    if (res.lines.size() == 1 && res.lines[0].text.empty()) res.lines.clear();

    res.textHeight = lineHeight * static_cast<double>(res.lines.size());
    double availH = std::max(0.0, boxHeight - 2 * kGutter);
    // Text taller than the box moves above it when centered: with a box 24 high, availH is 20, and
    // 30 of text starts at 2 + (20 - 30) / 2 = -3.
    double top = kGutter;
    if (vAlign == VAlign::Center)
        top += (availH - res.textHeight) / 2;
    else if (vAlign == VAlign::Bottom)
        top += availH - res.textHeight;

    for (size_t i = 0; i < res.lines.size(); ++i) {
        auto& l = res.lines[i];
        res.textWidth = std::max(res.textWidth, l.width);
        l.y = top + lineHeight * static_cast<double>(i);
        l.x = kGutter;
        if (hAlign == HAlign::Center)
            l.x += (avail - l.width) / 2;
        else if (hAlign == HAlign::Right)
            l.x += avail - l.width;
    }
    return res;
}

// Matches the exact lower-case names; `out` is left untouched when the answer is false.
bool TextLayout::parseHAlign(const std::string& n, HAlign& out) {
    if (n == "left")
        out = HAlign::Left;
    else if (n == "center")
        out = HAlign::Center;
    else if (n == "right")
        out = HAlign::Right;
    else
        return false;
    return true;
}

bool TextLayout::parseVAlign(const std::string& n, VAlign& out) {
    if (n == "top")
        out = VAlign::Top;
    else if (n == "center")
        out = VAlign::Center;
    else if (n == "bottom")
        out = VAlign::Bottom;
    else
        return false;
    return true;
}

const char* TextLayout::name(HAlign a) { return a == HAlign::Left ? "left" : a == HAlign::Center ? "center" : "right"; }

const char* TextLayout::name(VAlign a) { return a == VAlign::Top ? "top" : a == VAlign::Center ? "center" : "bottom"; }

} // namespace platform
