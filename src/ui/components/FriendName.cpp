#include "ui/components/FriendName.h"

#include "platform/Text.h"

namespace pondaro::friendname {

std::string shorten(const std::string& name, size_t max, size_t keep, const std::string& tail) {
    if (platform::text::characterCount(name) <= max) return name;
    return platform::text::firstCharacters(name, keep) + tail;
}

} // namespace pondaro::friendname
