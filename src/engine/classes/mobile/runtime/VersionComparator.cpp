#include "engine/classes/mobile/runtime/VersionComparator.h"

#include <cmath>
#include <vector>

#include "platform/ScriptValue.h"

namespace pondaro {

namespace {
std::vector<std::string> parts(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t dot = s.find('.', start);
        out.push_back(s.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return out;
}
} // namespace

int VersionComparator::compare(const std::string& a, const std::string& b) {
    if (a == b) return SAME;
    auto pa = parts(a), pb = parts(b);
    size_t n = std::min(pa.size(), pb.size());
    for (size_t i = 0; i < n; ++i) {
        double x = platform::script::parseLeadingInt(pa[i]);
        double y = platform::script::parseLeadingInt(pb[i]);
        // A part without leading digits is neither greater nor less than anything.
        if (std::isnan(x) || std::isnan(y)) continue;
        if (x > y) return GREATER;
        if (x < y) return LESSER;
    }
    if (pa.size() > pb.size()) return GREATER;
    if (pa.size() < pb.size()) return LESSER;
    return SAME;
}

} // namespace pondaro
