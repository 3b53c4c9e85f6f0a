/*
 * Turns JSON values into text and text into values, with one depth limit for everything that is
 * read. Each reading function first runs JsonNesting::scan, so text nested too deeply is turned
 * down before nlohmann's parser builds anything from it. The readers differ in how they report
 * failure: a discarded value, an empty optional with a message, or a description of the fault
 * alone. Writing walks the value with its own stack and replaces what JSON cannot hold, so bad
 * bytes or infinite numbers do not stop it.
 */
#include "platform/JsonWriter.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonNesting.h"
#include "platform/ScriptValue.h"

namespace platform {

namespace {

// Binds the readers only: a value nested deeper than this can be written, but its text is refused
// when read back.
constexpr int kMaxDepth = kMaxJsonDepth;

// Length of a well-formed UTF-8 sequence at s[i], 0 when the bytes there are not one.
size_t utf8SequenceLength(const std::string& s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    size_t n;
    unsigned char lo = 0x80, hi = 0xbf;
    // C0 and C1 are left out because they could only start an overlong form of an ASCII character.
    if (c >= 0xc2 && c <= 0xdf)
        n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        // A lower second byte would spell a character that fits in two bytes; E0 80 AF, for
        // example, is an overlong '/'.
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f; // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        // F0 needs at least 90 to reach U+10000, where four-byte characters begin, and F4 may not
        // pass 8F, which ends at U+10FFFF.
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else
        return 0;
    // Must come before the reads below, which would otherwise run past a sequence cut off by the
    // end of the string.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
    return n;
}

void writeString(const std::string& s, std::string& out) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            size_t n = utf8SequenceLength(s, i);
            if (n) {
                out.append(s, i, n);
                i += n;
            } else {
                // A stray byte would make the whole text unreadable: write U+FFFD instead.
                out += "\xef\xbf\xbd";
                // Moves on by one byte only, so text after a broken sequence survives: E2 82
                // followed by x becomes two U+FFFD and then x.
                ++i;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

// Writes a scalar whole; opens a container, whose frame the caller then walks. No recursion: a
// value built in memory can be deeper than any reader would take.
template <class J>
struct WriteFrame {
    // Points into the value being written, which must therefore stay unchanged until the walk
    // ends.
    const J* value;
    typename J::const_iterator next;
    bool first;
};

template <class J>
void writeOpen(const J& v, std::string& out, std::vector<WriteFrame<J>>& stack) {
    using T = nlohmann::json::value_t;
    switch (v.type()) {
    case T::null:
    case T::discarded: out += "null"; break;
    case T::boolean: out += v.template get<bool>() ? "true" : "false"; break;
    case T::number_integer: out += std::to_string(v.template get<int64_t>()); break;
    case T::number_unsigned: out += std::to_string(v.template get<uint64_t>()); break;
    case T::number_float: {
        double d = v.template get<double>();
        // JSON has no spelling for NaN or infinity, so these come out as null and are read back as
        // null.
        out += std::isfinite(d) ? script::numberToString(d) : "null";
        break;
    }
    case T::string: writeString(v.template get_ref<const std::string&>(), out); break;
    case T::array:
        out += '[';
        // Only the opening bracket is written here; writeValue adds the children and the closing
        // bracket when it works through this frame.
        stack.push_back({&v, v.cbegin(), true});
        break;
    case T::object:
        out += '{';
        stack.push_back({&v, v.cbegin(), true});
        break;
    case T::binary: {
        // Byte buffers have no JSON form of their own: written as a list of byte values.
        out += '[';
        bool first = true;
        for (auto b : v.get_binary()) {
            if (!first) out += ',';
            first = false;
            out += std::to_string(static_cast<unsigned>(b));
        }
        out += ']';
        break;
    }
    }
}

template <class J>
void writeValue(const J& root, std::string& out) {
    std::vector<WriteFrame<J>> stack;
    writeOpen(root, out, stack);
    // For {"a":[1,2]} the object's frame writes the key and opens the list, the list's frame then
    // writes 1,2 and its bracket, and after it is popped the object's frame closes with its own.
    while (!stack.empty()) {
        auto& top = stack.back();
        const bool object = top.value->is_object();
        if (top.next == top.value->cend()) {
            out += object ? '}' : ']';
            stack.pop_back();
            continue;
        }
        if (!top.first) out += ',';
        top.first = false;
        if (object) {
            writeString(top.next.key(), out);
            out += ':';
        }
        const J& child = *top.next;
        // Advanced before the child is opened, so that this frame resumes at the next sibling once
        // the child's frame is popped.
        ++top.next;
        writeOpen(child, out, stack); // may grow the stack: `top` is not used after this
    }
}

// The four blanks JSON allows; std::isspace would also take vertical tab and form feed.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

template <class J>
J parseOrDiscarded(const std::string& text, bool comments) {
    if (JsonNesting::scan(text, 0, kMaxDepth).tooDeepAt != JsonNesting::npos)
        return J(nlohmann::json::value_t::discarded);
    // With exceptions off, a syntax error also comes back as a discarded value, so callers need a
    // single is_discarded() test for both failures.
    return J::parse(text, nullptr, false, comments);
}

} // namespace

namespace {

// Escapes a key for use in a JSON Pointer, where '/' separates the steps: a/b~c becomes a~1b~0c.
std::string pointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string lineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

// Checks run from the outside in: depth, syntax, kind of the top value, then each number. The
// first fault found is returned, and an empty string means none.
std::string jsonDocumentFault(const std::string& text, bool comments) {
    const size_t deepAt = JsonNesting::scan(text, 0, kMaxDepth).tooDeepAt;
    if (deepAt != JsonNesting::npos)
        return "nested deeper than " + std::to_string(kMaxDepth) + " levels at " + lineAndColumn(text, deepAt);
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text, nullptr, true, comments);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        size_t colon = what.find("; ");
        // The position is worked out afresh from the byte offset, so only the part of the parser's
        // message after its first "; " is kept, or all of it when there is none.
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        return "not valid JSON at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + detail;
    } catch (const nlohmann::json::out_of_range& e) {
        // "number overflow parsing '1e999'": the reader gives no offset, the literal finds it.
        std::string what = e.what();
        size_t q = what.find('\'');
        std::string literal = q == std::string::npos ? std::string() : what.substr(q + 1, what.rfind('\'') - q - 1);
        size_t at = literal.empty() ? std::string::npos : text.find(literal);
        return "a number too large to hold" +
               (at == std::string::npos ? std::string() : " at " + lineAndColumn(text, at));
    } catch (const std::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
    if (!value.is_object() && !value.is_array())
        return std::string("holds a bare ") + value.type_name() + ", not an object or a list";
    // Numbers the reader took as infinite (1e999): no setting or level can use them.
    std::vector<std::pair<const nlohmann::json*, std::string>> todo{{&value, ""}};
    while (!todo.empty()) {
        // Copied out, not referenced, because pop_back destroys the entry. The path grows with
        // each step: the second item of the list under "a" is /a/1.
        auto [v, where] = todo.back();
        todo.pop_back();
        if (v->is_number_float() && !std::isfinite(v->get<double>()))
            return "the number at " + (where.empty() ? std::string("/") : where) + " is too large";
        if (v->is_object())
            for (auto it = v->begin(); it != v->end(); ++it)
                todo.push_back({&*it, where + "/" + pointerToken(it.key())});
        else if (v->is_array())
            for (size_t i = 0; i < v->size(); ++i) todo.push_back({&(*v)[i], where + "/" + std::to_string(i)});
    }
    return "";
}

// Object keys come back sorted here, while the ordered variant below keeps them in the order of
// the text.
nlohmann::json parseJsonOrDiscarded(const std::string& text, bool comments) {
    return parseOrDiscarded<nlohmann::json>(text, comments);
}

nlohmann::ordered_json parseOrderedJsonOrDiscarded(const std::string& text, bool comments) {
    return parseOrDiscarded<nlohmann::ordered_json>(text, comments);
}

// Adds no blanks or line breaks and follows the value's own key order, so an unchanged value gives
// the same text each time; FileKeyValueStore::flush compares texts on that ground.
std::string writeJson(const nlohmann::ordered_json& value) {
    std::string out;
    writeValue(value, out);
    return out;
}

std::string writeJson(const nlohmann::json& value) {
    std::string out;
    writeValue(value, out);
    return out;
}

// Comments in the text count as syntax errors here, unlike in the readers that take a flag for
// them.
std::optional<nlohmann::ordered_json> parseJsonStrict(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& msg) -> std::optional<nlohmann::ordered_json> {
        if (error) *error = msg;
        return std::nullopt;
    };
    const size_t deepAt = JsonNesting::scan(text, 0, kMaxDepth).tooDeepAt;
    if (deepAt != JsonNesting::npos)
        return fail("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels at offset " +
                    std::to_string(deepAt));
    try {
        auto v = nlohmann::ordered_json::parse(text);
        // Cleared on success, so a message left from an earlier call is not taken for this one's.
        if (error) error->clear();
        return v;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is one past the offending character.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // Recognised by nlohmann's own wording: this phrase means that a whole value was read and
        // more text came after it.
        if (what.find("; expected end of input") != std::string::npos) {
            size_t at = offset;
            // Point at the first non-blank after the value.
            while (at < text.size() && isBlank(text[at])) ++at;
            return fail("unexpected text after the JSON value at offset " + std::to_string(at));
        }
        size_t colon = what.find(": ");
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        // Stays true for a text of length zero too, so "" and a text of blanks alone get the same
        // plain message.
        bool blankOnly = true;
        for (char c : text)
            if (!isBlank(c)) blankOnly = false;
        if (blankOnly) return fail("empty JSON text");
        return fail("JSON syntax error at offset " + std::to_string(offset) + ": " + detail);
    } catch (const std::exception& e) {
        return fail(std::string("JSON error: ") + e.what());
    }
}

} // namespace platform
