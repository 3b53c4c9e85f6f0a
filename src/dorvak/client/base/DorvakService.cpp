/*
 * Builds service addresses from the start-up table's base, an endpoint name and an escaped
 * resource. Only the resource is escaped; base and endpoint go in as given.
 */
#include "dorvak/client/base/DorvakService.h"

#include "dorvak/client/Dorvak.h"

namespace dorvak {

std::string DorvakService::serviceBase() const {
    auto base = parent_ ? parent_->startParam("dv_services_url") : std::nullopt;
    return base ? *base : std::string("services/");
}

std::string DorvakService::relativeUrl(const std::string& endpoint, const std::string& resource) const {
    return serviceBase() + endpoint + "/" + escapeResource(resource);
}

std::string DorvakService::escapeResource(const std::string& resource) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(resource.size());
    // Bytes are read as unsigned so that those above 127 index the hex table correctly. Escaping
    // works per byte: a space becomes %20, and a two-byte UTF-8 character such as C3 A9 becomes
    // %C3%A9.
    for (unsigned char c : resource) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' ||
                    c == '*' || c == '_' || c == '+' || c == '-' || c == '.' || c == '/';
        if (keep) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

} // namespace dorvak
