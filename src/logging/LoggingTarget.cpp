/*
 * Decides whether a category passes a target's filters; the first match settles it, and an empty
 * filter list accepts nothing.
 */
#include "logging/LoggingTarget.h"

namespace qdk {

bool LoggingTarget::accepts(const std::string& category) const {
    for (const auto& f : filters_) {
        if (f == "*") return true;
        if (f.size() >= 2 && f.compare(f.size() - 2, 2, ".*") == 0) {
            // The dot is part of the comparison: "a.b.*" accepts "a.b.c" but neither "a.b" nor
            // "a.bc".
            if (category.compare(0, f.size() - 1, f, 0, f.size() - 1) == 0) return true;
        } else if (f == category) {
            return true;
        }
    }
    return false;
}

} // namespace qdk
