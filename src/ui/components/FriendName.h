#pragma once
#include <cstddef>
#include <string>

namespace platform {
class DisplayObject;
class TextField;
} // namespace platform

namespace pondaro::friendname {

// A friend's name as the friend screens show it: a name of more than `max` characters (UTF-8
// code points, never bytes) keeps its first `keep` characters followed by `tail`.
std::string shorten(const std::string& name, size_t max, size_t keep, const std::string& tail);

// Writes a name into a text field so that it reads whole: lines break at spaces only; a word
// wider than the box, or lines taller than it, make the text smaller, from `size` down to
// `minSize`; a name that still does not fit keeps what fits of it, followed by an ellipsis.
// Answers the text written (the field is left at the size used).
std::string fitInto(platform::TextField& field, const std::string& name, float size, float minSize);

// The text field a part of a menu clip shows (the part itself, a framework text field, or the
// first one inside it), or null.
platform::TextField* fieldOf(platform::DisplayObject* part);

} // namespace pondaro::friendname
