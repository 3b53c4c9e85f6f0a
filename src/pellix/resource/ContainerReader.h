#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "platform/display/Bitmap.h"

namespace pellix {

// Decodes the packed asset container (".ani", ".vsa"): a big-endian int32 entry count, one
// int32 size per entry, then one zlib stream holding the entries back to back. Odd entries and
// the last one are XML; the others are bitmaps (int16 width, int16 height, ARGB pixels).
// Everything is checked before use; a damaged file gives an error naming it.
class ContainerReader {
public:
    struct Entry {
        bool isXml = false;
        uint32_t size = 0;                          // bytes after inflation
        platform::Bitmap bitmap;                    // bitmap entries (until released)
        std::shared_ptr<platform::XmlDocument> xml; // XML entries
        std::string text;                           // XML entries: the text as stored
    };

    // Entry limits well beyond any real container, so a damaged table cannot ask for much.
    static constexpr uint32_t MAX_ENTRIES = 1u << 16;
    static constexpr uint64_t MAX_INFLATED = 1ull << 30;

    // False (and error set, naming `name`) when the bytes are not a sound container.
    bool read(const std::string& name, const std::string& bytes, std::string* error = nullptr);

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }
    // floor((n - 1) / 2) pages: bitmap 2k with its atlas description 2k + 1.
    size_t pageCount() const { return entries_.empty() ? 0 : (entries_.size() - 1) / 2; }
    platform::Bitmap& pageBitmap(size_t k) { return entries_[2 * k].bitmap; }
    const platform::XmlDocument& pageDescription(size_t k) const { return *entries_[2 * k + 1].xml; }
    const std::string& pageDescriptionText(size_t k) const { return entries_[2 * k + 1].text; }
    std::shared_ptr<platform::XmlDocument> pageDescriptionPtr(size_t k) const { return entries_[2 * k + 1].xml; }
    const platform::XmlDocument& mainXml() const { return *entries_.back().xml; }
    std::shared_ptr<platform::XmlDocument> mainXmlPtr() const { return entries_.back().xml; }
    void clear() { entries_.clear(); }

    // Whether entry i of n is XML (odd, or the last).
    static bool isXmlEntry(size_t i, size_t n) { return i % 2 == 1 || i + 1 == n; }

private:
    std::vector<Entry> entries_;
};

} // namespace pellix
