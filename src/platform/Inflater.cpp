/*
 * Wraps zlib for reading and writing in pieces. The inflater pulls compressed chunks from its
 * ByteInput through fill whenever zlib has used up the last one, and inflates them into the
 * caller's buffer; once the expected bytes are read, finish or atFlushPoint checks that nothing
 * more follows. The deflater sends writes, flushes and the end through one routine that gathers
 * the output in a string. Both keep the zlib state behind a pointer whose destructor frees it.
 */
#include "platform/Inflater.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include <zlib.h>

#include "platform/ByteInput.h"

namespace platform {

struct Inflater::State {
    z_stream zs{};
    bool ready = false;
    // Only a stream that zlib has set up may be ended; when the constructor throws, ready is still
    // false.
    ~State() {
        if (ready) inflateEnd(&zs);
    }
};

Inflater::Inflater(ByteInput& input, Format format) : state_(std::make_unique<State>()), input_(input) {
    // The sign chooses the format: 15 expects a zlib header and check value, -15 takes bare
    // deflate data. Both allow the full 32 KB window.
    if (inflateInit2(&state_->zs, format == Format::Zlib ? 15 : -15) != Z_OK)
        throw std::runtime_error("zlib cannot start an inflater");
    state_->ready = true;
}

Inflater::~Inflater() = default;

bool Inflater::fill(std::string* why) {
    z_stream& zs = state_->zs;
    if (zs.avail_in > 0 || inputDone_) return true;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // No further chunk means either the end of the input or a failure, and only the failure makes
    // fill return false. At the end, callers go on with no input, since zlib may still hold
    // output.
    if (!input_.next(data, size, why)) {
        inputDone_ = true;
        return !input_.failed();
    }
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(std::min<size_t>(size, UINT_MAX));
    return true;
}

bool Inflater::read(void* out, size_t n, std::string* why) {
    z_stream& zs = state_->zs;
    auto* p = static_cast<Bytef*>(out);
    while (n > 0) {
        if (ended_) {
            // With 10 bytes asked for and a stream that ends after 6, n is 4 here and the message
            // says 4 bytes early.
            if (why) *why = "the data ends " + std::to_string(n) + " bytes early";
            return false;
        }
        if (!fill(why)) return false;
        const uInt chunk = uInt(std::min<size_t>(n, UINT_MAX));
        zs.next_out = p;
        zs.avail_out = chunk;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t got = chunk - zs.avail_out;
        p += got;
        n -= got;
        produced_ += got;
        // Not yet an error: if this call also delivered the last byte wanted, the loop ends and
        // read succeeds.
        if (rc == Z_STREAM_END) {
            ended_ = true;
            continue;
        }
        // Z_BUF_ERROR only means that zlib could make no progress. It is fatal once the input is
        // used up and no bytes came out; otherwise the next pass brings more input or room.
        if (rc == Z_BUF_ERROR && inputDone_ && got == 0) {
            if (why) *why = "the zlib stream is cut short";
            return false;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            if (why) *why = std::string("the zlib stream is damaged (") + (zs.msg ? zs.msg : "no reason given") + ")";
            return false;
        }
    }
    return true;
}

bool Inflater::skip(size_t n, std::string* why) {
    uint8_t scratch[16384];
    while (n > 0) {
        // Skipping still inflates everything, as deflate data has no random access: 40000 bytes go
        // as 16384, 16384 and 7232, and count in produced_.
        const size_t k = std::min(n, sizeof scratch);
        if (!read(scratch, k, why)) return false;
        n -= k;
    }
    return true;
}

bool Inflater::finish(std::string* why) {
    z_stream& zs = state_->zs;
    // The last block and the check value may still be ahead of the last byte produced.
    uint8_t extra = 0;
    while (!ended_) {
        if (!fill(why)) return false;
        // One spare byte of room lets zlib run on to the end of the stream. If that byte gets
        // filled, the stream holds more data than the caller read.
        zs.next_out = &extra;
        zs.avail_out = 1;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (zs.avail_out == 0) {
            if (why) *why = "the data inflates to more than its entry sizes add up to";
            return false;
        }
        if (rc == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        if (rc == Z_BUF_ERROR && inputDone_) {
            if (why) *why = "the zlib stream is cut short";
            return false;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            if (why) *why = std::string("the zlib stream is damaged (") + (zs.msg ? zs.msg : "no reason given") + ")";
            return false;
        }
    }
    // Nothing may follow the stream.
    if (zs.avail_in == 0 && !inputDone_) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (input_.next(data, size, why))
            zs.avail_in = uInt(size);
        else if (input_.failed())
            return false;
    }
    if (zs.avail_in > 0) {
        if (why) *why = "bytes follow the end of the zlib stream";
        return false;
    }
    return true;
}

bool Inflater::atFlushPoint(std::string* why) {
    z_stream& zs = state_->zs;
    uint8_t extra = 0;
    for (;;) {
        if (!fill(why)) return false;
        if (zs.avail_in == 0) return true;
        zs.next_out = &extra;
        zs.avail_out = 1;
        // Z_BLOCK makes zlib stop at block boundaries, so the loop goes on until all input is
        // consumed without a byte coming out.
        const int rc = inflate(&zs, Z_BLOCK);
        if (zs.avail_out == 0 || rc == Z_STREAM_END) {
            if (why) *why = "the data goes on past the entry";
            return false;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            if (why) *why = std::string("the zlib stream is damaged (") + (zs.msg ? zs.msg : "no reason given") + ")";
            return false;
        }
        // Input is left and there is room for output, yet nothing moved; another pass would repeat
        // this without end.
        if (rc == Z_BUF_ERROR && zs.avail_in > 0) {
            if (why) *why = "the zlib stream is damaged";
            return false;
        }
    }
}

struct Deflater::State {
    z_stream zs{};
    bool ready = false;
    ~State() {
        if (ready) deflateEnd(&zs);
    }
};

Deflater::Deflater(int level) : state_(std::make_unique<State>()) {
    // Levels outside -1 to 9 fall back to zlib's default, so 12 is treated as -1.
    if (level < Z_DEFAULT_COMPRESSION || level > Z_BEST_COMPRESSION) level = Z_DEFAULT_COMPRESSION;
    if (deflateInit(&state_->zs, level) != Z_OK) throw std::runtime_error("zlib cannot start a deflater");
    state_->ready = true;
}

Deflater::~Deflater() = default;

void Deflater::run(const void* data, size_t n, int flush) {
    z_stream& zs = state_->zs;
    const auto* p = static_cast<const Bytef*>(data);
    uint8_t buf[65536];
    // Runs at least once even for n = 0, because flush and finish pass no data but still need the
    // call to deflate.
    do {
        const uInt chunk = uInt(std::min<size_t>(n, UINT_MAX));
        zs.next_in = const_cast<Bytef*>(p);
        zs.avail_in = chunk;
        do {
            zs.next_out = buf;
            zs.avail_out = sizeof buf;
            // zlib counts input in a uInt, so larger data goes in several chunks, and the flush
            // mode is held back until the last one.
            deflate(&zs, n == chunk ? flush : Z_NO_FLUSH);
            out_.append(reinterpret_cast<const char*>(buf), sizeof buf - zs.avail_out);
        } while (zs.avail_out == 0);
        p += chunk;
        n -= chunk;
    } while (n > 0);
}

void Deflater::write(const void* data, size_t n) {
    // After finish the zlib stream is closed, so neither write nor flush may follow it.
    if (n > 0) run(data, n, Z_NO_FLUSH);
}

void Deflater::flush() { run(nullptr, 0, Z_FULL_FLUSH); }

std::string Deflater::finish() {
    run(nullptr, 0, Z_FINISH);
    return std::move(out_);
}

} // namespace platform
