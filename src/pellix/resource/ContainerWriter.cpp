/*
 * Builds a container file in memory from entries collected beforehand. The add methods append
 * finished byte strings to one list, and write() passes that list, with the main XML last whatever
 * the order of calls, to assemble(). The writer itself is not changed by writing, so more entries
 * can be added and write() called again.
 */
#include "pellix/resource/ContainerWriter.h"

#include <stdexcept>

#include "platform/Inflater.h"

namespace pellix {

// Most significant byte first: 300 is 0x0000012C and gives 00 00 01 2C.
void ContainerWriter::putBe32(std::string& out, uint32_t v) {
    out += static_cast<char>((v >> 24) & 0xff);
    out += static_cast<char>((v >> 16) & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}

std::string ContainerWriter::encodeBitmap(const platform::Bitmap& bitmap) {
    // 32767 is the largest value the signed 16-bit size fields can hold.
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > 32767 || bitmap.height > 32767)
        throw std::invalid_argument("bitmap of " + std::to_string(bitmap.width) + " x " +
                                    std::to_string(bitmap.height) + " cannot be stored");
    std::string out;
    out.reserve(4 + bitmap.pixels.size() * 4);
    out += static_cast<char>((bitmap.width >> 8) & 0xff);
    out += static_cast<char>(bitmap.width & 0xff);
    out += static_cast<char>((bitmap.height >> 8) & 0xff);
    out += static_cast<char>(bitmap.height & 0xff);
    for (uint32_t p : bitmap.pixels) putBe32(out, p);
    return out;
}

void ContainerWriter::addPage(const platform::Bitmap& page, const std::string& atlasXml) {
    entries_.push_back(encodeBitmap(page));
    entries_.push_back(atlasXml);
}

std::string ContainerWriter::assemble(const std::vector<std::string>& entries, int level, bool syncPoints) {
    std::string out;
    // The count and the sizes stay outside the compressed stream, so a reader knows every entry's
    // length before inflating.
    putBe32(out, static_cast<uint32_t>(entries.size()));
    for (auto& e : entries) putBe32(out, static_cast<uint32_t>(e.size()));
    platform::Deflater deflater(level);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Flushing before an entry, not after it, leaves no flush point behind the last one: 5
        // entries get 4.
        if (i > 0 && syncPoints) deflater.flush();
        deflater.write(entries[i].data(), entries[i].size());
    }
    out += deflater.finish();
    return out;
}

std::string ContainerWriter::write(int level) const {
    if (!hasMain_) return assemble(entries_, level, syncPoints_);
    std::vector<std::string> all = entries_;
    all.push_back(mainXml_);
    return assemble(all, level, syncPoints_);
}

} // namespace pellix
