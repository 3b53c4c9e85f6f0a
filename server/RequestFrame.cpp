/*
 * Finds where the first HTTP request in a buffer ends, without consuming anything. scan keeps no
 * state between calls: it starts from the first byte each time, so the caller passes everything
 * received so far and calls again when more arrives. It locates the blank line, picks out the few
 * headers that decide the framing, then measures the body by Content-Length or through chunkedEnd.
 * A default-constructed frame means Incomplete, which is why running out of bytes simply returns
 * an empty one.
 */
#include "RequestFrame.h"

#include <charconv>

#include "platform/Text.h"

namespace gameserver {

namespace {

RequestFrame bad(int status, std::string reason) {
    RequestFrame f;
    f.state = RequestFrame::State::Bad;
    f.status = status;
    f.reason = std::move(reason);
    return f;
}

// The whole text must be digits of the base: "12x", "+5", "-1" and, in base 16, "0x10" all fail,
// as does a number too large for size_t.
bool parseSize(std::string_view text, int base, size_t& out) {
    if (text.empty()) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && p == text.data() + text.size();
}

// The chunked body from `at`: its end, 0 while incomplete, or a Bad frame.
RequestFrame chunkedEnd(std::string_view s, size_t at, size_t maxBody, size_t& end) {
    // For "5\r\nhello\r\n0\r\n\r\n" from 0, the first size line ends at 3, the chunk with its CRLF
    // at 10, the zero line at 13, and end becomes 15.
    size_t data = 0;
    end = 0;
    while (true) {
        size_t eol = s.find("\r\n", at);
        if (eol == std::string_view::npos) {
            // No line end yet: without this limit, a size line that never ends would stay
            // Incomplete for ever.
            if (s.size() - at > RequestFrame::kMaxChunkLine) return bad(400, "chunk size line too long");
            return {};
        }
        std::string_view line = s.substr(at, eol - at);
        if (line.size() > RequestFrame::kMaxChunkLine) return bad(400, "chunk size line too long");
        // Drops a chunk extension, so "1a;x=y" is read as 1a, which is 26.
        line = line.substr(0, line.find(';'));
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        size_t size = 0;
        if (!parseSize(line, 16, size)) return bad(400, "bad chunk size");
        at = eol + 2;
        if (size == 0) break;
        // Judged from the announced size, before the data arrives. With a limit of 10, chunks of 6
        // and 5 are refused at the second. Testing size alone first keeps a huge value from
        // wrapping the sum.
        if (size > maxBody || data + size > maxBody)
            return bad(413, "request body exceeds " + std::to_string(maxBody) + " bytes");
        data += size;
        if (s.size() < at + size + 2) return {};
        if (s.substr(at + size, 2) != "\r\n") return bad(400, "chunk not ended by CRLF");
        at += size + 2;
    }
    // Trailer lines, then the blank line.
    while (true) {
        size_t eol = s.find("\r\n", at);
        if (eol == std::string_view::npos) {
            if (s.size() - at > RequestFrame::kMaxHeader) return bad(431, "chunk trailer too long");
            return {};
        }
        // An empty line ends the trailer; with no trailer lines it follows the zero chunk
        // directly.
        if (eol == at) {
            end = eol + 2;
            return {};
        }
        at = eol + 2;
    }
}

} // namespace

RequestFrame RequestFrame::scan(std::string_view s, size_t maxBody) {
    // Blank lines before a request line are allowed and skipped by the parser too.
    size_t start = 0;
    while (s.size() >= start + 2 && s.substr(start, 2) == "\r\n") start += 2;
    const size_t blank = s.find("\r\n\r\n", start);
    if (blank == std::string_view::npos) {
        if (s.size() > kMaxHeader) return bad(431, "request header exceeds " + std::to_string(kMaxHeader) + " bytes");
        return {};
    }
    const size_t headerEnd = blank + 4;
    // The limit counts skipped leading blank lines too, as headerEnd is measured from the start of
    // the buffer.
    if (headerEnd > kMaxHeader) return bad(431, "request header exceeds " + std::to_string(kMaxHeader) + " bytes");

    RequestFrame f;
    f.headerLength = headerEnd;
    bool haveLength = false, chunked = false;
    size_t at = s.find("\r\n", start) + 2; // past the request line
    // The last header's CRLF is the first half of the blank line, so after it `at` equals blank +
    // 2 and the loop stops; a request without headers never enters it.
    while (at < blank + 2) {
        size_t eol = s.find("\r\n", at);
        std::string_view line = s.substr(at, eol - at);
        at = eol + 2;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue; // the parser refuses it with 400
        std::string_view name = line.substr(0, colon);
        std::string value = platform::text::trim(line.substr(colon + 1));
        if (platform::text::equalsNoCase(name, "Content-Length")) {
            size_t n = 0;
            if (!parseSize(value, 10, n)) return bad(400, "bad Content-Length");
            // Repeating the same length is accepted; 5 followed by 6 is not.
            if (haveLength && n != f.declaredBody) return bad(400, "two different Content-Length values");
            haveLength = true;
            f.declaredBody = n;
        } else if (platform::text::equalsNoCase(name, "Transfer-Encoding")) {
            if (platform::text::toLower(value).find("chunked") != std::string::npos) chunked = true;
        } else if (platform::text::equalsNoCase(name, "Expect")) {
            f.expectsContinue = platform::text::equalsNoCase(value, "100-continue");
        }
    }
    // The two could put the end of the body in different places, so neither is preferred.
    if (chunked && haveLength) return bad(400, "both Content-Length and chunked");
    if (chunked) {
        size_t end = 0;
        // c matters only when Bad; otherwise f is returned, as it holds the header fields, and a
        // zero end leaves it Incomplete.
        RequestFrame c = chunkedEnd(s, headerEnd, maxBody, end);
        if (c.state == State::Bad) return c;
        if (end) {
            f.state = State::Whole;
            f.length = end;
        }
        return f;
    }
    // Must come before the sum below, which then adds only bounded numbers.
    if (f.declaredBody > maxBody) {
        f.state = State::HeaderOnly;
        f.length = headerEnd;
        return f;
    }
    // With an 80-byte header and a length of 20, the request is whole at 100 bytes; if 130 have
    // arrived, length is still 100. Without Content-Length the body counts as empty.
    if (s.size() >= headerEnd + f.declaredBody) {
        f.state = State::Whole;
        f.length = headerEnd + f.declaredBody;
    }
    return f;
}

} // namespace gameserver
