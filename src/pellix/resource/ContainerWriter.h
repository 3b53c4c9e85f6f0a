#pragma once
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"

namespace pellix {

// Writes the packed asset container that ContainerReader decodes: atlas pages (bitmap and
// atlas description) in order, then the main XML. Raw entries can be added too, so tests can
// build any shape, sound or not.
//
// The zlib stream has a full-flush point before every entry but the first (the bytes 00 00 FF
// FF, after which nothing refers back), so a reader can find each entry and inflate one atlas
// page without the pages before it. It stays one ordinary zlib stream of the entries.
class ContainerWriter {
public:
    void addPage(const platform::Bitmap& page, const std::string& atlasXml);
    void setMainXml(const std::string& xml) {
        mainXml_ = xml;
        hasMain_ = true;
    }

    // Raw entries, written as given (the main XML, when set, follows them).
    void addRawEntry(std::string bytes) { entries_.push_back(std::move(bytes)); }
    void addBitmapEntry(const platform::Bitmap& bitmap) { entries_.push_back(encodeBitmap(bitmap)); }
    void addXmlEntry(const std::string& xml) { entries_.push_back(xml); }

    size_t entryCount() const { return entries_.size() + (hasMain_ ? 1 : 0); }
    // Without the full-flush points: a plain stream, as other writers make it.
    void setSyncPoints(bool on) { syncPoints_ = on; }
    // The whole file.
    std::string write(int level = 9) const;

    // int16 width, int16 height, then 0xAARRGGBB pixels, all big-endian.
    static std::string encodeBitmap(const platform::Bitmap& bitmap);
    // Count, sizes, one zlib stream of the entries back to back.
    static std::string assemble(const std::vector<std::string>& entries, int level = 9, bool syncPoints = true);
    static void putBe32(std::string& out, uint32_t v);

private:
    std::vector<std::string> entries_;
    std::string mainXml_;
    bool hasMain_ = false;
    bool syncPoints_ = true;
};

} // namespace pellix
