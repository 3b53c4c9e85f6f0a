#include "dorvak/client/qcdiffv2/PatchApplier.h"

#include <cstdint>

#include "dorvak/client/qcdiffv2/RDiff.h"

namespace dorvak {

namespace {

class Reader {
public:
    explicit Reader(std::string_view d) : d_(d) {}
    size_t left() const { return d_.size() - pos_; }
    size_t pos() const { return pos_; }
    bool u8(uint32_t& v) {
        if (left() < 1) return false;
        v = static_cast<uint8_t>(d_[pos_++]);
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>(d_[pos_++]);
        return true;
    }
    bool bytes(size_t n, std::string_view& out) {
        if (left() < n) return false;
        out = d_.substr(pos_, n);
        pos_ += n;
        return true;
    }

private:
    std::string_view d_;
    size_t pos_ = 0;
};

PatchApplier::Result fail(std::string why) {
    PatchApplier::Result r;
    r.error = "bad patch: " + std::move(why);
    return r;
}

} // namespace

PatchApplier::Result PatchApplier::apply(std::string_view oldBlob, std::string_view patch, size_t maxTargetSize) {
    if (patch.size() < RDiff::HEADER_SIZE + RDiff::WINDOW_SIZE)
        return fail("cut short: " + std::to_string(patch.size()) + " bytes, the header and window take " +
                    std::to_string(RDiff::HEADER_SIZE + RDiff::WINDOW_SIZE));
    Reader r(patch);
    std::string_view magic;
    uint32_t version = 0, windows = 0, v = 0;
    if (!r.bytes(3, magic) || magic != "QCD") return fail("no QCD magic");
    if (!r.u8(version) || version != 1) return fail("unknown format version");
    if (!r.u32(windows) || windows != 1) return fail("window count must be 1");
    for (int k = 0; k < 2; ++k)
        if (!r.u32(v) || v != 0) return fail("reserved header bytes are not zero");

    uint32_t indicator = 0, srcOffset = 0, srcSize = 0, targetSize = 0, opsLen = 0, opCount = 0;
    if (!r.u8(indicator) || indicator != 1) return fail("window indicator must be 1");
    if (!r.u32(srcOffset) || !r.u32(srcSize) || !r.u32(targetSize)) return fail("window header cut short");
    if (srcOffset != 0) return fail("source offset must be 0");
    if (srcSize != oldBlob.size())
        return fail("made for a source of " + std::to_string(srcSize) + " bytes, the old blob has " +
                    std::to_string(oldBlob.size()));
    for (int k = 0; k < 2; ++k)
        if (!r.u32(v) || v != 0) return fail("reserved window fields are not zero");
    if (!r.u32(opsLen) || !r.u32(opCount)) return fail("window header cut short");
    if (targetSize > maxTargetSize) return fail("target size " + std::to_string(targetSize) + " exceeds the limit");
    if (opsLen != r.left())
        return fail("operations length " + std::to_string(opsLen) + " does not match the " + std::to_string(r.left()) +
                    " bytes that follow");

    std::string out;
    out.reserve(targetSize);
    for (uint32_t k = 0; k < opCount; ++k) {
        const std::string at = " (operation " + std::to_string(k) + ")";
        uint32_t op = 0, len = 0;
        if (!r.u8(op) || !r.u32(len)) return fail("operations cut short" + at);
        if (static_cast<uint64_t>(out.size()) + len > targetSize) return fail("output passes the target size" + at);
        if (op == RDiff::COPY_OPCODE) {
            uint32_t off = 0;
            if (!r.u32(off)) return fail("operations cut short" + at);
            if (static_cast<uint64_t>(off) + len > oldBlob.size())
                return fail("COPY of " + std::to_string(len) + " bytes at " + std::to_string(off) +
                            " reaches outside the old blob" + at);
            out.append(oldBlob.substr(off, len));
        } else if (op == RDiff::ADD_OPCODE) {
            std::string_view add;
            if (!r.bytes(len, add)) return fail("ADD runs past the end of the patch" + at);
            out.append(add);
        } else {
            return fail("unknown opcode " + std::to_string(op) + at);
        }
    }
    if (r.left() != 0) return fail(std::to_string(r.left()) + " bytes after the last operation");
    if (out.size() != targetSize)
        return fail("rebuilt " + std::to_string(out.size()) + " bytes, the target size is " +
                    std::to_string(targetSize));
    Result res;
    res.ok = true;
    res.blob = std::move(out);
    return res;
}

} // namespace dorvak
