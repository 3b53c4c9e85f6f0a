#pragma once
#include <climits>
#include <cstddef>
#include <string_view>

namespace platform {

// Bracket nesting of JSON-like text, counted outside strings (inside one a backslash escapes the
// next character). One scan for the strict reader's depth bound and the redactor's value spans.
class JsonNesting {
public:
    static constexpr size_t npos = std::string_view::npos;
    struct Result {
        size_t closeAt = npos;   // the bracket that closes the value opened at `from`
        size_t tooDeepAt = npos; // the first opening bracket past maxDepth
    };

    // From `from` on. With wholeText false the scan ends at the bracket that closes the value
    // opened at `from`; with true it reads to the end (or to the first bracket too deep).
    static Result scan(std::string_view text, size_t from = 0, int maxDepth = INT_MAX, bool wholeText = true);
};

} // namespace platform
