#pragma once
#include <cstddef>
#include <string>

namespace pondaro::friendname {

// A friend's name as the friend screens show it: a name of more than `max` characters (UTF-8
// code points, never bytes) keeps its first `keep` characters followed by `tail`.
std::string shorten(const std::string& name, size_t max, size_t keep, const std::string& tail);

} // namespace pondaro::friendname
