/*
 * Walks the text once with a depth counter, treating both bracket kinds alike and leaving
 * mismatched pairs for the parser to find.
 */
#include "platform/JsonNesting.h"

namespace platform {

JsonNesting::Result JsonNesting::scan(std::string_view text, size_t from, int maxDepth, bool wholeText) {
    Result r;
    int depth = 0;
    bool inString = false;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The bracket that breaks the limit is the one reported: with maxDepth 2, the text [[[
            // gives tooDeepAt 2.
            if (++depth > maxDepth) {
                r.tooDeepAt = i;
                return r;
            }
        } else if (c == ']' || c == '}') {
            if (--depth == 0 && !wholeText) {
                r.closeAt = i;
                return r;
            }
        }
    }
    return r;
}

} // namespace platform
