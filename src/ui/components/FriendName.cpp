/*
 * Makes a name fit its place, either by counting characters or by measuring it in a text field.
 * fitInto first lowers the font size step by step, and only when that fails cuts the name, trying
 * the longest cut first; fits judges each attempt. fieldOf digs out of a menu part the kind of
 * field that fitInto takes.
 */
#include "ui/components/FriendName.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "pellix/display/text/TextField.h"
#include "platform/Text.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/display/TextLayout.h"

namespace pondaro::friendname {

// With max 10 and keep 8, a name of 10 characters stays whole and one of 11 becomes its first 8
// plus the tail. The tail is not counted against max.
std::string shorten(const std::string& name, size_t max, size_t keep, const std::string& tail) {
    if (platform::text::characterCount(name) <= max) return name;
    return platform::text::firstCharacters(name, keep) + tail;
}

namespace {

const std::string kEllipsis = "\xE2\x80\xA6"; // …

// Whether the text, broken at its spaces alone, fits the field's box at the field's size.
bool fits(platform::TextField& field, const std::string& text) {
    const double avail = field.boxWidth() - 2 * platform::TextLayout::kGutter;
    const double availHeight = field.boxHeight() - 2 * platform::TextLayout::kGutter;
    auto measure = [&field](std::string_view s) { return field.measureText(s); };
    // One word wider than the box fails the whole text, so a word broken in the middle is never
    // accepted.
    for (const auto& word : platform::text::split(text, ' '))
        if (measure(word) > avail) return false;
    auto lines = platform::TextLayout::layout(text, field.boxWidth(), field.boxHeight(), field.lineHeight(), measure,
                                              field.hAlign(), field.vAlign());
    return lines.textHeight <= availHeight + 0.5;
}

} // namespace

std::string fitInto(platform::TextField& field, const std::string& name, float size, float minSize) {
    std::string shown = name;
    try {
        bool done = false;
        // From size 20 with minSize 17.5 this tries 20, 19 and 18; 17.5 itself is set below, for
        // the cutting.
        for (float s = size; !done && s >= minSize; s -= 1) {
            field.setFontSize(s);
            done = fits(field, name);
        }
        if (!done) {
            field.setFontSize(minSize);
            const size_t count = platform::text::characterCount(name);
            shown = kEllipsis;
            // The test comes before the decrement: a count of 5 tries 4, 3, 2 and 1 characters,
            // while 0 or 1 tries none and leaves the ellipsis alone.
            for (size_t keep = count; keep-- > 1;) {
                // "Ann Lee" cut to four characters ends in a space, which is dropped so that the
                // ellipsis follows "Ann" directly.
                std::string candidate = platform::text::firstCharacters(name, keep);
                while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
                candidate += kEllipsis;
                if (fits(field, candidate)) {
                    shown = candidate;
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // A font that cannot be measured draws nothing either: the name goes in as it is.
        field.setFontSize(size);
        shown = name;
    }
    field.setText(shown);
    return shown;
}

// Searches containers depth first and returns the first field in child order. The pointer is
// borrowed: it does not keep the field alive.
platform::TextField* fieldOf(platform::DisplayObject* part) {
    if (!part) return nullptr;
    if (auto* tf = dynamic_cast<pellix::TextField*>(part)) return tf->inner().get();
    if (auto* tf = dynamic_cast<platform::TextField*>(part)) return tf;
    if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(part))
        for (const auto& c : box->children())
            if (auto* tf = fieldOf(c.get())) return tf;
    return nullptr;
}

} // namespace pondaro::friendname
