/*
 * Orders two dotted version texts by walking their parts in pairs from the left; the first pair of
 * numbers that differs decides the result.
 */
#include "engine/classes/mobile/runtime/VersionComparator.h"

#include <cmath>

#include "platform/ScriptValue.h"
#include "platform/Text.h"

namespace pondaro {

int VersionComparator::compare(const std::string& a, const std::string& b) {
    if (a == b) return SAME;
    auto pa = platform::text::split(a, '.'), pb = platform::text::split(b, '.');
    size_t n = std::min(pa.size(), pb.size());
    for (size_t i = 0; i < n; ++i) {
        double x = platform::script::parseLeadingInt(pa[i]);
        double y = platform::script::parseLeadingInt(pb[i]);
        // A part without leading digits is neither greater nor less than anything.
        if (std::isnan(x) || std::isnan(y)) continue;
        if (x > y) return GREATER;
        if (x < y) return LESSER;
    }
    // No shared pair decided, so the text with more parts ranks higher: "1.2.0" is GREATER than
    // "1.2".
    if (pa.size() > pb.size()) return GREATER;
    if (pa.size() < pb.size()) return LESSER;
    return SAME;
}

} // namespace pondaro
