#pragma once
#include <string>

namespace pondaro {

// Dotted version texts compared part by part as numbers ("1.10" is above "1.9").
class VersionComparator {
public:
    static constexpr int GREATER = 1;
    static constexpr int LESSER = -1;
    static constexpr int SAME = 0;
    static int compare(const std::string& a, const std::string& b);
};

} // namespace pondaro
