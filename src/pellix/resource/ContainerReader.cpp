#include "pellix/resource/ContainerReader.h"

#include "platform/Codec.h"

namespace pellix {

namespace {

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int16_t be16(const unsigned char* p) { return static_cast<int16_t>((uint16_t(p[0]) << 8) | uint16_t(p[1])); }

bool fail(std::string* error, const std::string& name, const std::string& why) {
    if (error) *error = "Damaged container " + name + ": " + why;
    return false;
}

} // namespace

bool ContainerReader::read(const std::string& name, const std::string& bytes, std::string* error) {
    entries_.clear();
    auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 4) return fail(error, name, "the file is " + std::to_string(bytes.size()) + " bytes long, too short for an entry count");
    int32_t count = static_cast<int32_t>(be32(raw));
    if (count < 1) return fail(error, name, "the entry count is " + std::to_string(count) + ", at least 1 is needed");
    if (static_cast<uint32_t>(count) > MAX_ENTRIES)
        return fail(error, name, "the entry count " + std::to_string(count) + " is beyond " + std::to_string(MAX_ENTRIES));
    size_t n = static_cast<size_t>(count);
    size_t tableEnd = 4 + 4 * n;
    if (bytes.size() < tableEnd)
        return fail(error, name, "the file ends inside its table of " + std::to_string(n) + " entry sizes");

    std::vector<uint32_t> sizes(n);
    uint64_t total = 0;
    for (size_t i = 0; i < n; ++i) {
        int32_t s = static_cast<int32_t>(be32(raw + 4 + 4 * i));
        if (s < 0) return fail(error, name, "entry " + std::to_string(i) + " has the negative size " + std::to_string(s));
        sizes[i] = static_cast<uint32_t>(s);
        total += sizes[i];
    }
    if (total > MAX_INFLATED)
        return fail(error, name, "the entry sizes add up to " + std::to_string(total) + " bytes, beyond the limit");
    if (bytes.size() == tableEnd) return fail(error, name, "there is no zlib stream after the entry sizes");

    std::string body = bytes.substr(tableEnd);
    auto inflated = platform::zlibUncompress(body, static_cast<size_t>(total));
    if (!inflated) {
        // Tell a longer stream from a damaged one; allow a little beyond the sizes to see it.
        auto longer = platform::zlibUncompress(body, static_cast<size_t>(total) + (64u << 20));
        std::string().swap(body);
        if (longer)
            return fail(error, name, "the entry sizes add up to " + std::to_string(total) + " bytes but the data inflates to " +
                                         std::to_string(longer->size()));
        return fail(error, name, "the zlib stream is damaged or cut short");
    }
    std::string().swap(body);
    if (inflated->size() != total)
        return fail(error, name, "the entry sizes add up to " + std::to_string(total) + " bytes but the data inflates to " +
                                     std::to_string(inflated->size()));

    auto* data = reinterpret_cast<const unsigned char*>(inflated->data());
    size_t offset = 0;
    std::vector<Entry> out(n);
    for (size_t i = 0; i < n; ++i) {
        Entry& e = out[i];
        e.size = sizes[i];
        const unsigned char* p = data + offset;
        std::string what = "entry " + std::to_string(i);
        if (isXmlEntry(i, n)) {
            e.isXml = true;
            std::string text(reinterpret_cast<const char*>(p), sizes[i]);
            std::string why;
            e.xml = platform::XmlDocument::parse(text, name + " " + what, &why);
            if (!e.xml) return fail(error, name, what + " is not well-formed XML (" + why + ")");
            e.text = std::move(text);
        } else {
            if (sizes[i] < 4)
                return fail(error, name, what + " is a bitmap of " + std::to_string(sizes[i]) + " bytes, too short for its size");
            int w = be16(p), h = be16(p + 2);
            if (w <= 0 || h <= 0)
                return fail(error, name, what + " is a bitmap of " + std::to_string(w) + " x " + std::to_string(h) +
                                             "; width and height must be above 0");
            uint64_t need = 4 + 4ull * uint64_t(w) * uint64_t(h);
            if (need != sizes[i])
                return fail(error, name, what + " is a bitmap of " + std::to_string(w) + " x " + std::to_string(h) + ", which takes " +
                                             std::to_string(need) + " bytes, but its size is " + std::to_string(sizes[i]));
            e.bitmap.width = w;
            e.bitmap.height = h;
            e.bitmap.pixels.resize(size_t(w) * size_t(h));
            const unsigned char* px = p + 4;
            for (auto& v : e.bitmap.pixels) {
                v = be32(px);
                px += 4;
            }
        }
        offset += sizes[i];
    }
    entries_ = std::move(out);
    if (error) error->clear();
    return true;
}

} // namespace pellix
