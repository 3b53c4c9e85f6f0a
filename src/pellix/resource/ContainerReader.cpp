/*
 * Parses a container: a big-endian entry count, one size per entry, then a zlib stream holding the
 * entries end to end. read inflates everything and keeps the pixels. readIndex only records where
 * each bitmap lies, using flush markers where they fit and otherwise running through the whole
 * stream; decodeBitmap later inflates one bitmap from such a location. Both reads clear the old
 * entries first and store new ones only on success, so a failed read leaves the reader empty.
 */
#include "pellix/resource/ContainerReader.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteInput.h"
#include "platform/Inflater.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/PixelSink.h"

namespace pellix {

namespace {

// The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Sides are signed 16-bit values: the bytes FF FF give -1, which bitmapSizeFault then refuses.
int16_t be16(const unsigned char* p) { return static_cast<int16_t>((uint16_t(p[0]) << 8) | uint16_t(p[1])); }

bool fail(std::string* error, const std::string& name, const std::string& why) {
    if (error) *error = "Damaged container " + name + ": " + why;
    return false;
}

// Stored as the bytes A, R, G, B: a little-endian word reads them as 0xBBGGRRAA.
void toArgbWords(uint32_t* p, size_t n) {
    // Swapping gives 0xAARRGGBB. The stored bytes FF 10 20 30 are read as 0x302010FF and become
    // 0xFF102030.
    for (size_t i = 0; i < n; ++i) p[i] = __builtin_bswap32(p[i]);
}

// A bitmap entry's pixels from where the inflater stands (after its width and height), straight
// into the sink's rows.
bool inflatePixels(platform::Inflater& in, int w, int h, platform::PixelSink& sink, std::string* why) {
    if (!sink.begin(w, h, why)) return false;
    for (int y = 0; y < h;) {
        int stride = 0, count = 0;
        uint32_t* dst = sink.rows(y, stride, count);
        // The sink says how many rows its buffer takes. The upper bound keeps the read inside the
        // picture, and the lower bound of 1 makes sure the loop moves on.
        count = std::clamp(count, 1, h - y);
        // Without a gap between rows the block can be filled by one read. Otherwise each row
        // starts stride words after the one before, and the words between are left untouched.
        if (stride == w) {
            const size_t n = size_t(w) * size_t(count);
            if (!in.read(dst, n * 4, why)) return false;
            toArgbWords(dst, n);
        } else {
            for (int i = 0; i < count; ++i) {
                uint32_t* row = dst + size_t(i) * size_t(stride);
                if (!in.read(row, size_t(w) * 4, why)) return false;
                toArgbWords(row, size_t(w));
            }
        }
        // Called after the byte swap, so the sink is told only of finished rows.
        sink.written(y, count);
        y += count;
    }
    return true;
}

// The texts of the bitmap size checks, shared by both reads.
std::string bitmapSizeFault(const std::string& what, int w, int h, uint32_t size) {
    if (w <= 0 || h <= 0)
        return what + " is a bitmap of " + std::to_string(w) + " x " + std::to_string(h) +
               "; width and height must be above 0";
    // Four bytes hold the sides and each pixel takes four more: 2 x 3 needs 4 + 24 = 28. The
    // product is taken in 64 bits because four times two large 16-bit sides goes past an int.
    const uint64_t need = 4 + 4ull * uint64_t(w) * uint64_t(h);
    if (need != size)
        return what + " is a bitmap of " + std::to_string(w) + " x " + std::to_string(h) + ", which takes " +
               std::to_string(need) + " bytes, but its size is " + std::to_string(size);
    // An empty text means that the size fits.
    return {};
}

// Where a raw inflater can start: just after each 00 00 FF FF of the stream.
std::vector<size_t> syncPoints(const unsigned char* body, size_t n) {
    std::vector<size_t> out;
    static const unsigned char marker[4] = {0x00, 0x00, 0xFF, 0xFF};
    const unsigned char* p = body;
    const unsigned char* end = body + n;
    while (p + 4 <= end) {
        // The last three bytes are left out of the search, as a marker starting there could not be
        // complete. The loop condition keeps this length at 1 or more.
        const void* hit = std::memchr(p, 0x00, size_t(end - p) - 3);
        if (!hit) break;
        p = static_cast<const unsigned char*>(hit);
        if (std::memcmp(p, marker, 4) == 0) {
            // A flush ends with an empty stored block, whose length fields are these four bytes.
            // Compressed data can contain them by chance too, so each offset is only a candidate
            // that readBySyncPoints has to try.
            out.push_back(size_t(p - body) + 4);
            p += 4;
        } else {
            ++p;
        }
    }
    return out;
}

} // namespace

// The checked head of a container. tableEnd is the offset of the zlib stream: with 3 entries it is
// 4 + 4 * 3 = 16. total is the number of bytes the whole stream must inflate to.
struct ContainerReader::Table {
    size_t n = 0;
    std::vector<uint32_t> sizes;
    uint64_t total = 0;
    size_t tableEnd = 0;
};

// Checks all that can be known without inflating, so the buffers that are later sized from the
// table stay within fixed limits.
bool ContainerReader::readTable(const std::string& name, const std::string& bytes, Table& t, std::string* error) {
    auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 4)
        return fail(error, name,
                    "the file is " + std::to_string(bytes.size()) + " bytes long, too short for an entry count");
    // Read as signed, so a count with its top bit set turns negative and fails the test for at
    // least 1.
    int32_t count = static_cast<int32_t>(be32(raw));
    if (count < 1) return fail(error, name, "the entry count is " + std::to_string(count) + ", at least 1 is needed");
    if (static_cast<uint32_t>(count) > MAX_ENTRIES)
        return fail(error, name,
                    "the entry count " + std::to_string(count) + " is beyond " + std::to_string(MAX_ENTRIES));
    t.n = static_cast<size_t>(count);
    t.tableEnd = 4 + 4 * t.n;
    if (bytes.size() < t.tableEnd)
        return fail(error, name, "the file ends inside its table of " + std::to_string(t.n) + " entry sizes");
    t.sizes.resize(t.n);
    t.total = 0;
    for (size_t i = 0; i < t.n; ++i) {
        int32_t s = static_cast<int32_t>(be32(raw + 4 + 4 * i));
        const std::string what = "entry " + std::to_string(i);
        if (s < 0) return fail(error, name, what + " has the negative size " + std::to_string(s));
        t.sizes[i] = static_cast<uint32_t>(s);
        // The sum is kept in 64 bits, as several 32-bit sizes together could wrap a 32-bit total.
        t.total += t.sizes[i];
        if (isXmlEntry(i, t.n)) {
            if (t.sizes[i] > MAX_XML_BYTES)
                return fail(error, name,
                            what + " is XML of " + std::to_string(s) + " bytes, beyond the " +
                                std::to_string(MAX_XML_BYTES) + " an XML entry may have");
        } else {
            if (t.sizes[i] < 4)
                return fail(error, name,
                            what + " is a bitmap of " + std::to_string(s) + " bytes, too short for its size");
            // Compares pixels: the size without its four header bytes, at four bytes each. The
            // test just above keeps the subtraction from wrapping below zero.
            if ((t.sizes[i] - 4) / 4 > uint64_t(platform::BitmapIO::kMaxPixels))
                return fail(error, name,
                            what + " is a bitmap of " + std::to_string(s) + " bytes, more than a picture of " +
                                std::to_string(platform::BitmapIO::kMaxPixels) + " pixels takes");
        }
    }
    if (t.total > MAX_INFLATED)
        return fail(error, name, "the entry sizes add up to " + std::to_string(t.total) + " bytes, beyond the limit");
    if (bytes.size() == t.tableEnd) return fail(error, name, "there is no zlib stream after the entry sizes");
    const uint64_t body = bytes.size() - t.tableEnd;
    // Limits how far the stream may claim to expand. The flat 1024 gives room to streams of very
    // few bytes.
    if (t.total > body * MAX_RATIO + 1024)
        return fail(error, name,
                    "the entry sizes add up to " + std::to_string(t.total) + " bytes, more than its " +
                        std::to_string(body) + " compressed bytes can hold");
    return true;
}

// Runs one inflater over the entries in table order. Each entry must use up exactly its size,
// because the next begins right after it. With pixels false the bitmaps are still inflated but
// thrown away, and only their sides and location are kept.
bool ContainerReader::readSequential(const std::string& name, const std::string& bytes, const Table& t, bool pixels,
                                     std::vector<Entry>& out, std::string* error) {
    platform::MemoryInput input(bytes.data() + t.tableEnd, bytes.size() - t.tableEnd);
    platform::Inflater in(input, platform::Inflater::Format::Zlib);
    std::string why;
    // The stream ran dry before the entries did: say by how much.
    auto streamFault = [&] {
        if (in.ended())
            return fail(error, name,
                        "the entry sizes add up to " + std::to_string(t.total) + " bytes but the data inflates to " +
                            std::to_string(in.produced()));
        return fail(error, name, why);
    };
    out.assign(t.n, Entry{});
    uint64_t offset = 0;
    for (size_t i = 0; i < t.n; ++i) {
        Entry& e = out[i];
        e.size = t.sizes[i];
        const std::string what = "entry " + std::to_string(i);
        if (isXmlEntry(i, t.n)) {
            e.isXml = true;
            e.text.resize(e.size);
            if (!in.read(e.text.data(), e.size, &why)) return streamFault();
        } else {
            unsigned char head[4];
            if (!in.read(head, 4, &why)) return streamFault();
            e.width = be16(head);
            e.height = be16(head + 2);
            if (auto f = bitmapSizeFault(what, e.width, e.height, e.size); !f.empty()) return fail(error, name, f);
            // A location for decodeBitmap: the stream from its beginning, plus the inflated bytes
            // to drop first. After entries of 100 and 50 bytes the third one has a skip of 150.
            e.where = {t.tableEnd, bytes.size() - t.tableEnd, false, offset};
            if (pixels) {
                platform::BitmapSink sink(e.bitmap);
                if (!inflatePixels(in, e.width, e.height, sink, &why)) return streamFault();
            } else if (!in.skip(e.size - 4, &why)) {
                return streamFault();
            }
        }
        offset += e.size;
    }
    if (!in.finish(&why)) {
        // Which failure this is can be told only from the inflater's text, so that wording and
        // this search must change together.
        if (why.find("more than its entry sizes") != std::string::npos) {
            // Tell a longer stream from a damaged one; look a little beyond the sizes to see it.
            uint64_t more = 1;
            // The search goes on in steps of 64 KiB, then byte by byte, and gives up at 64 MiB, so
            // a stream that expands enormously costs limited time.
            std::string ignored;
            while (more < (64u << 20) && in.skip(1u << 16, &ignored)) more += 1u << 16;
            while (!in.ended() && more < (64u << 20) && in.skip(1, &ignored)) ++more;
            if (in.ended())
                return fail(error, name,
                            "the entry sizes add up to " + std::to_string(t.total) +
                                " bytes but the data inflates to " + std::to_string(in.produced() + 1));
        }
        return fail(error, name, why.find("zlib") == std::string::npos ? "the zlib stream: " + why : why);
    }
    // The XML entries once the stream is known whole.
    for (size_t i = 0; i < t.n; ++i) {
        Entry& e = out[i];
        if (!e.isXml) continue;
        const std::string what = "entry " + std::to_string(i);
        e.xml = platform::XmlDocument::parse(e.text, name + " " + what, &why);
        if (!e.xml) return fail(error, name, what + " is not well-formed XML (" + why + ")");
    }
    return true;
}

// Finds where each entry starts without inflating the pixels. It gives false without an error text
// when the stream does not fit, and readIndex then turns to readSequential, which produces the
// message.
bool ContainerReader::readBySyncPoints(const std::string& name, const std::string& bytes, const Table& t,
                                       std::vector<Entry>& out, std::string* error) {
    const auto* body = reinterpret_cast<const unsigned char*>(bytes.data()) + t.tableEnd;
    const size_t bodyLen = bytes.size() - t.tableEnd;
    // A zlib header of deflate without a preset dictionary, then the raw stream; 4 check bytes end it.
    if (bodyLen < 6 || (body[0] & 0x0F) != 8 || ((body[0] << 8) | body[1]) % 31 != 0 || (body[1] & 0x20)) return false;
    // The 6 bytes are the two of the header and the four of the check value. The offsets found
    // count from body + 2, which is why 2 is added wherever they are used.
    const std::vector<size_t> points = syncPoints(body + 2, bodyLen - 6);
    // The first entry begins with the stream itself, so n entries need at least n - 1 markers.
    if (points.size() + 1 < t.n) return false;
    out.assign(t.n, Entry{});
    std::vector<size_t> start(t.n + 1, 0);
    start[0] = 2;
    size_t next = 0;
    std::string why;
    for (size_t i = 0; i < t.n; ++i) {
        Entry& e = out[i];
        e.size = t.sizes[i];
        e.isXml = isXmlEntry(i, t.n);
        // The first full-flush point after the entry before at which this entry reads sound.
        bool found = false;
        while (!found) {
            size_t at = 0;
            if (i == 0) {
                at = 2;
            } else {
                while (next < points.size() && points[next] + 2 <= start[i - 1]) ++next;
                if (next >= points.size()) return false;
                // The candidate is used up whether or not the entry reads sound there, so a chance
                // marker is tried once and the loop runs out in the end.
                at = points[next++] + 2;
            }
            // The last entry's input stops before the four check bytes, which a raw inflater does
            // not know about.
            const size_t end = i + 1 == t.n ? bodyLen - 4 : bodyLen;
            platform::MemoryInput input(body + at, end - at);
            platform::Inflater in(input, platform::Inflater::Format::Raw);
            if (e.isXml) {
                e.text.resize(e.size);
                if (in.read(e.text.data(), e.size, &why)) {
                    e.xml = platform::XmlDocument::parse(e.text, name + " entry " + std::to_string(i), &why);
                    // The last entry must end the stream, with nothing but its check value after.
                    found = e.xml && (i + 1 < t.n || in.finish(&why));
                }
            } else {
                unsigned char head[4];
                if (in.read(head, 4, &why)) {
                    e.width = be16(head);
                    e.height = be16(head + 2);
                    // A bitmap is accepted when its sides agree with the size in the table. Its
                    // pixels are not inflated here, so damage in them shows only in decodeBitmap.
                    found = bitmapSizeFault("", e.width, e.height, e.size).empty();
                }
            }
            // The first entry has a single possible start, so trying again would repeat the same
            // failure forever.
            if (!found && i == 0) return false;
            if (found) start[i] = at;
        }
    }
    // Ranges are set in a second pass because an entry's end is the start of the next. A raw
    // location begins at the bitmap itself, so its skip is 0.
    for (size_t i = 0; i < t.n; ++i) {
        if (out[i].isXml) continue;
        const uint64_t end = i + 1 < t.n ? start[i + 1] : bodyLen;
        out[i].where = {t.tableEnd + start[i], end - start[i], true, 0};
    }
    (void)error;
    return true;
}

bool ContainerReader::read(const std::string& name, const std::string& bytes, std::string* error) {
    entries_.clear();
    bySync_ = false;
    fileLength_ = bytes.size();
    Table t;
    if (!readTable(name, bytes, t, error)) return false;
    std::vector<Entry> out;
    if (!readSequential(name, bytes, t, true, out, error)) return false;
    entries_ = std::move(out);
    if (error) error->clear();
    return true;
}

bool ContainerReader::readIndex(const std::string& name, const std::string& bytes, std::string* error) {
    entries_.clear();
    bySync_ = false;
    fileLength_ = bytes.size();
    Table t;
    if (!readTable(name, bytes, t, error)) return false;
    std::vector<Entry> out;
    // A failed attempt may leave half-filled entries in out; readSequential replaces them all
    // before it starts.
    if (readBySyncPoints(name, bytes, t, out, error)) {
        bySync_ = true;
    } else if (!readSequential(name, bytes, t, false, out, error)) {
        return false;
    }
    entries_ = std::move(out);
    if (error) error->clear();
    return true;
}

bool ContainerReader::decodeBitmap(platform::ByteInput& compressed, const Location& where, int width, int height,
                                   platform::PixelSink& sink, std::string* why) {
    platform::Inflater in(compressed, where.raw ? platform::Inflater::Format::Raw : platform::Inflater::Format::Zlib);
    // For a zlib location this inflates and drops everything before the bitmap, so later pages
    // take longer. For a raw one there is nothing to skip.
    if (!in.skip(size_t(where.skip), why)) return false;
    unsigned char head[4];
    if (!in.read(head, 4, why)) return false;
    // The caller's sides come from an earlier read. If the bytes have changed since then, this
    // stops before the sink is started with a size that does not match the data.
    if (be16(head) != width || be16(head + 2) != height) {
        if (why)
            *why = "the bitmap is now " + std::to_string(be16(head)) + " x " + std::to_string(be16(head + 2)) +
                   ", it was " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (!inflatePixels(in, width, height, sink, why)) return false;
    // Nothing may follow before the next entry's full-flush point.
    return !where.raw || in.atFlushPoint(why);
}

} // namespace pellix
