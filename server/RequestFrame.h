#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gameserver {

// Where one HTTP/1.1 request ends in the bytes received so far: the header up to its blank line,
// then a Content-Length body or a chunked one. The front reads a connection until its request is
// whole before a worker takes it, so a client that sends slowly never holds a worker.
struct RequestFrame {
    enum class State {
        Incomplete, // more bytes are needed
        Whole,      // `length` bytes hold the request; anything after them is the next one
        HeaderOnly, // the header is complete and the declared body is over the limit: the handler
                    // refuses it without reading, and the connection closes after the answer
        Bad,        // not a request that can be framed: answer `status` with `reason`, then close
    };
    State state = State::Incomplete;
    size_t length = 0;            // Whole: the request's size; HeaderOnly: the header's size
    size_t headerLength = 0;      // once the header is complete
    size_t declaredBody = 0;      // Content-Length, once the header is complete
    bool expectsContinue = false; // "Expect: 100-continue"
    int status = 0;
    std::string reason;

    static constexpr size_t kMaxHeader = 64 * 1024;
    static constexpr size_t kMaxChunkLine = 1024;

    // `maxBody`: the largest body the server takes (chunked bodies count their data bytes).
    static RequestFrame scan(std::string_view received, size_t maxBody);
};

} // namespace gameserver
