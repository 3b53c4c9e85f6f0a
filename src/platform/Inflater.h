#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class ByteInput;

// A zlib stream (RFC 1950), or a raw deflate stream that starts at a full-flush point inside
// one, inflated straight into the caller's memory in pieces of the caller's choosing.
class Inflater {
public:
    enum class Format { Zlib, Raw };

    Inflater(ByteInput& input, Format format);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Exactly n bytes into out. False (why set) when the stream is damaged, ends first or the
    // input cannot be read.
    bool read(void* out, size_t n, std::string* why);
    // n bytes passed over.
    bool skip(size_t n, std::string* why);
    // Zlib: the stream ends here, its check value holds and no input is left over. Raw: nothing
    // is checked.
    bool finish(std::string* why);
    // A raw stream read up to a full-flush point: the rest of the input holds nothing more (the
    // end of the block and the flush). False (why set) when it holds more.
    bool atFlushPoint(std::string* why);
    // Whether the stream has ended (zlib: its last block and check value read).
    bool ended() const { return ended_; }
    uint64_t produced() const { return produced_; }

private:
    bool fill(std::string* why);

    struct State;
    std::unique_ptr<State> state_;
    ByteInput& input_;
    bool ended_ = false;
    bool inputDone_ = false;
    uint64_t produced_ = 0;
};

// Compresses into one zlib stream piece by piece; flush() makes a full-flush point, after which
// a raw inflater can start without anything before it.
class Deflater {
public:
    explicit Deflater(int level = 6);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void write(const void* data, size_t n);
    // A full-flush point: the bytes 00 00 FF FF end the output so far, and nothing after refers
    // to anything before.
    void flush();
    // Ends the stream and hands out all of it.
    std::string finish();

private:
    void run(const void* data, size_t n, int flush);
    struct State;
    std::unique_ptr<State> state_;
    std::string out_;
};

} // namespace platform
