#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "platform/display/Bitmap.h"

namespace platform {
class ByteInput;
class PixelSink;
} // namespace platform

namespace pellix {

// Decodes the packed asset container (".ani", ".vsa"): a big-endian int32 entry count, one
// int32 size per entry, then one zlib stream holding the entries back to back. Odd entries and
// the last one are XML; the others are bitmaps (int16 width, int16 height, ARGB pixels).
//
// Every size the file declares is checked against what the file can hold and what the game can
// use before anything is allocated, and the stream is inflated piece by piece straight into
// where the entries go: no copy of the whole file's inflated bytes is made. read() decodes
// everything; readIndex() reads the XML entries and only finds where each bitmap lies, so that
// its pixels can be decoded when they are drawn (decodeBitmap). A damaged file gives an error
// naming it.
class ContainerReader {
public:
    // Where a bitmap entry's bytes lie in the file: `length` compressed bytes from `offset` on,
    // either a raw stream starting at a full-flush point (the entry is the first thing it holds)
    // or the zlib stream from its start, with `skip` inflated bytes before the entry.
    struct Location {
        uint64_t offset = 0;
        uint64_t length = 0;
        bool raw = false;
        uint64_t skip = 0;
    };

    struct Entry {
        bool isXml = false;
        uint32_t size = 0;                          // bytes after inflation
        int width = 0, height = 0;                  // bitmap entries
        platform::Bitmap bitmap;                    // bitmap entries of read() (until released)
        Location where;                             // bitmap entries of readIndex()
        std::shared_ptr<platform::XmlDocument> xml; // XML entries
        std::string text;                           // XML entries: the text as stored
    };

    // Limits well beyond any real container, so a damaged table cannot ask for much.
    static constexpr uint32_t MAX_ENTRIES = 1u << 16;
    // All entries inflated.
    static constexpr uint64_t MAX_INFLATED = 256ull << 20;
    // One XML entry.
    static constexpr uint32_t MAX_XML_BYTES = 16u << 20;
    // Deflate gives at most about 1032 bytes for one.
    static constexpr uint64_t MAX_RATIO = 1032;

    // Everything, pixels included. False (and error set, naming `name`) when the bytes are not a
    // sound container.
    bool read(const std::string& name, const std::string& bytes, std::string* error = nullptr);
    // The table, the XML entries and each bitmap's size and location; no pixels. Where the stream
    // has no full-flush points between its entries, it is inflated once from end to end (and so
    // checked whole); otherwise only the XML entries and each bitmap's first bytes are.
    bool readIndex(const std::string& name, const std::string& bytes, std::string* error = nullptr);
    // Whether the last readIndex() found every entry at a full-flush point.
    bool indexedBySyncPoints() const { return bySync_; }
    // The file's length the entries were read from.
    uint64_t fileLength() const { return fileLength_; }

    // Decodes a bitmap entry of `width` x `height` found at `where` from `compressed` (the file's
    // bytes from `where.offset` on) into `sink`, as 0xAARRGGBB words. False (why set) when the
    // bytes are not that bitmap.
    static bool decodeBitmap(platform::ByteInput& compressed, const Location& where, int width, int height,
                             platform::PixelSink& sink, std::string* why);

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }
    // floor((n - 1) / 2) pages: bitmap 2k with its atlas description 2k + 1.
    size_t pageCount() const { return entries_.empty() ? 0 : (entries_.size() - 1) / 2; }
    platform::Bitmap& pageBitmap(size_t k) { return entries_[2 * k].bitmap; }
    const Entry& pageEntry(size_t k) const { return entries_[2 * k]; }
    const platform::XmlDocument& pageDescription(size_t k) const { return *entries_[2 * k + 1].xml; }
    const std::string& pageDescriptionText(size_t k) const { return entries_[2 * k + 1].text; }
    std::shared_ptr<platform::XmlDocument> pageDescriptionPtr(size_t k) const { return entries_[2 * k + 1].xml; }
    const platform::XmlDocument& mainXml() const { return *entries_.back().xml; }
    std::shared_ptr<platform::XmlDocument> mainXmlPtr() const { return entries_.back().xml; }
    void clear() { entries_.clear(); }

    // Whether entry i of n is XML (odd, or the last).
    static bool isXmlEntry(size_t i, size_t n) { return i % 2 == 1 || i + 1 == n; }

private:
    struct Table;
    bool readTable(const std::string& name, const std::string& bytes, Table& table, std::string* error);
    bool readSequential(const std::string& name, const std::string& bytes, const Table& table, bool pixels,
                        std::vector<Entry>& out, std::string* error);
    bool readBySyncPoints(const std::string& name, const std::string& bytes, const Table& table,
                          std::vector<Entry>& out, std::string* error);

    std::vector<Entry> entries_;
    bool bySync_ = false;
    uint64_t fileLength_ = 0;
};

} // namespace pellix
