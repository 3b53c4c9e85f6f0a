/*
 * Replaces secret values by a mask, in plain text and in JSON trees. redactText copies the text
 * while looking for secret keys followed by a value, then masks the registered secret values in
 * the result. redactJson walks a tree, replaces whatever stands under a secret key and gives the
 * other strings to redactText, so JSON or forms nested in a string are searched too. The
 * registered values are one set shared by the whole process, filled by addSecretValue.
 */
#include "platform/sdk/SecretRedactor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/JsonNesting.h"
#include "platform/ResetList.h"
#include "platform/Text.h"

namespace platform {

namespace {

// Built on first use, so static initialisers elsewhere can reach it too.
std::set<std::string>& secretValues() {
    static std::set<std::string> values;
    return values;
}

// The cast is needed because isalnum is undefined for negative char values, which the bytes of
// UTF-8 text can be.
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool equalsIgnoreCase(const std::string& s, size_t at, const std::string& key) {
    return at <= s.size() && text::startsWithNoCase(std::string_view(s).substr(at), key);
}

void skipBlanks(const std::string& s, size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

// End of a value that starts at i: a quoted text (plain or backslash-escaped quotes), a balanced
// record or list, or a bare token. Sets [from, to) to the part that gets masked.
bool valueSpan(const std::string& s, size_t i, size_t& from, size_t& to) {
    if (i >= s.size()) return false;
    if (s[i] == '"' || s[i] == '\'') {
        char q = s[i];
        size_t j = i + 1;
        // A backslash skips the character after it, so an escaped quote does not end the value. A
        // trailing backslash can carry j past the end, hence the min below.
        while (j < s.size() && s[j] != q) {
            if (s[j] == '\\') ++j;
            ++j;
        }
        // The quotes stay outside the span, so masked JSON keeps its quoting.
        from = i + 1;
        to = std::min(j, s.size());
        return true;
    }
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') {
        // JSON inside a JSON text: the value ends at the next \".
        size_t end = s.find("\\\"", i + 2);
        from = i + 2;
        to = end == std::string::npos ? s.size() : end;
        return true;
    }
    if (s[i] == '{' || s[i] == '[') {
        // The brackets belong to the span; without a closing one, everything to the end of the
        // text is masked.
        const size_t close = JsonNesting::scan(s, i, INT_MAX, false).closeAt;
        from = i;
        to = close == JsonNesting::npos ? s.size() : close + 1;
        return true;
    }
    size_t j = i;
    while (j < s.size()) {
        char c = s[j];
        if (c == '&' || c == ',' || c == ';' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' ||
            c == '\n' || c == '"' || c == '\'' || c == '\\')
            break;
        ++j;
    }
    // An empty bare value leaves nothing to mask: token=&x=1 stays as it is.
    if (j == i) return false;
    from = i;
    to = j;
    return true;
}

template <class J>
void redactJsonImpl(J& v) {
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            // The whole value goes, even a record, list or number, so nothing beneath it needs a
            // walk.
            if (SecretRedactor::isSecretKey(it.key()))
                it.value() = SecretRedactor::MASK;
            else
                redactJsonImpl(it.value());
        }
    } else if (v.is_array()) {
        for (auto& e : v) redactJsonImpl(e);
    } else if (v.is_string()) {
        const auto& s = v.template get_ref<const std::string&>();
        std::string r = SecretRedactor::redactText(s);
        if (r != s) v = r;
    }
}

} // namespace

const std::vector<std::string>& SecretRedactor::secretKeys() {
    static const std::vector<std::string> keys{"session",    "sig",     "token",       "dvAuthToken",
                                               "auth_token", "receipt", "receiptData", "hmac"};
    return keys;
}

bool SecretRedactor::isSecretKey(const std::string& key) {
    // The length test turns the prefix comparison into an exact one: "tokens" is not "token".
    for (const auto& k : secretKeys())
        if (key.size() == k.size() && equalsIgnoreCase(key, 0, k)) return true;
    return false;
}

std::string SecretRedactor::redactText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        bool done = false;
        // A key counts only at the start of a name: the "sig" in "design" is passed over.
        if (i == 0 || !isIdentChar(text[i - 1])) {
            for (const auto& key : secretKeys()) {
                if (!equalsIgnoreCase(text, i, key)) continue;
                size_t j = i + key.size();
                if (j < text.size() && isIdentChar(text[j])) continue; // a longer name
                // The key's closing quote, if it is quoted.
                if (j < text.size() && (text[j] == '"' || text[j] == '\''))
                    ++j;
                else if (j + 1 < text.size() && text[j] == '\\' && text[j + 1] == '"')
                    j += 2;
                skipBlanks(text, j);
                if (j >= text.size() || (text[j] != ':' && text[j] != '=')) continue;
                ++j;
                skipBlanks(text, j);
                size_t from = 0, to = 0;
                if (!valueSpan(text, j, from, to)) continue;
                // Everything from the key up to the value is copied unchanged. In
                // a=1&token=abc&x=2 the span is 10 to 13, so the output is
                // a=1&token=[redacted]&x=2 and the scan goes on at the second &.
                out.append(text, i, from - i);
                out += MASK;
                i = to;
                done = true;
                break;
            }
        }
        if (!done) out += text[i++];
    }
    // Registered values are searched in the finished output, wherever they stand and with exact
    // case.
    for (const auto& secret : secretValues()) {
        size_t at = 0;
        while ((at = out.find(secret, at)) != std::string::npos) {
            out.replace(at, secret.size(), MASK);
            // Going on after the mask ends the loop even for a secret that occurs in the mask text
            // itself.
            at += MASK.size();
        }
    }
    return out;
}

void SecretRedactor::redactJson(nlohmann::json& value) { redactJsonImpl(value); }

void SecretRedactor::redactJson(nlohmann::ordered_json& value) { redactJsonImpl(value); }

void SecretRedactor::addSecretValue(const std::string& value) {
    // The limit also keeps the empty text out, which find matches at every position, so the loop
    // in redactText would not end.
    if (value.size() >= 6) secretValues().insert(value);
}

void SecretRedactor::resetForTests() { secretValues().clear(); }

namespace {
// Initialising this constant registers the reset; nothing reads it afterwards.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "SecretRedactor", [] { SecretRedactor::resetForTests(); });
} // namespace

} // namespace platform
