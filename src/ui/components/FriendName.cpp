#include "ui/components/FriendName.h"

namespace pondaro::friendname {

namespace {
// Byte offsets where each code point starts; a stray continuation byte counts as one.
size_t nextStart(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}
} // namespace

std::string shorten(const std::string& name, size_t max, size_t keep, const std::string& tail) {
    size_t count = 0, cut = 0;
    for (size_t i = 0; i < name.size(); i = nextStart(name, i)) {
        if (count == keep) cut = i;
        ++count;
    }
    if (count <= max) return name;
    return name.substr(0, count > keep ? cut : name.size()) + tail;
}

} // namespace pondaro::friendname
