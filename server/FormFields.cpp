/*
 * Splits a form body at its '&' signs and decodes each name and value into a map that the lookups
 * read. Cutting comes before decoding, so an encoded '&' or '=' inside a value does not split it.
 */
#include "FormFields.h"

namespace gameserver {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::string FormFields::decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c; // a stray '%' stays as it is
        }
    }
    return out;
}

FormFields FormFields::parse(const std::string& body) {
    FormFields f;
    size_t pos = 0;
    // The bound includes body.size(), where substr() still gives an empty piece, so an empty body
    // or a trailing '&' simply adds nothing.
    while (pos <= body.size()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string::npos) amp = body.size();
        std::string pair = body.substr(pos, amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string name = decode(pair.substr(0, eq));
            // A field without '=' is stored with an empty value, so "a=1&&b" gives a = 1 and an
            // empty b.
            std::string value = eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1));
            f.fields_.emplace(std::move(name), std::move(value));
        }
        pos = amp + 1;
    }
    return f;
}

std::optional<std::string> FormFields::get(const std::string& name) const {
    auto it = fields_.find(name);
    if (it == fields_.end()) return std::nullopt;
    return it->second;
}

std::string FormFields::value(const std::string& name, const std::string& fallback) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? fallback : it->second;
}

} // namespace gameserver
