#include "dorvak/client/qcdiffv2/RDiff.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "dorvak/client/base/DebugLog.h"
#include "dorvak/client/qcdiffv2/AdlerHash.h"
#include "dorvak/client/qcdiffv2/BlockInfo.h"
#include "dorvak/client/qcdiffv2/Hash.h"
#include "dorvak/client/qcdiffv2/TimerWithContext.h"
#include "platform/MainLoop.h"

namespace dorvak {

namespace {

// The signature: weak hash -> the blocks with that hash, in the order they were added. An open
// addressing table over flat arrays, so a large blob costs no allocation per block.
class SignatureIndex {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    void reset(size_t expectedBlocks) {
        size_t cap = 16;
        while (cap < expectedBlocks * 2) cap <<= 1;
        slots_.assign(cap, Slot{});
        mask_ = cap - 1;
        blocks_.clear();
        next_.clear();
        blocks_.reserve(expectedBlocks);
        next_.reserve(expectedBlocks);
    }
    // The first block of that hash, or NONE.
    uint32_t first(int32_t weak) const {
        const Slot& s = slots_[probe(weak)];
        return s.used ? s.head : NONE;
    }
    uint32_t next(uint32_t block) const { return next_[block]; }
    const BlockInfo& block(uint32_t index) const { return blocks_[index]; }
    void append(int32_t weak, const BlockInfo& b) {
        const uint32_t index = uint32_t(blocks_.size());
        blocks_.push_back(b);
        next_.push_back(NONE);
        Slot& s = slots_[probe(weak)];
        if (!s.used) {
            s = Slot{weak, index, index, true};
        } else {
            next_[s.tail] = index;
            s.tail = index;
        }
    }
    size_t size() const { return blocks_.size(); }

private:
    struct Slot {
        int32_t key = 0;
        uint32_t head = NONE;
        uint32_t tail = NONE;
        bool used = false;
    };
    size_t probe(int32_t weak) const {
        size_t i = (uint32_t(weak) * 2654435761u) & mask_;
        while (slots_[i].used && slots_[i].key != weak) i = (i + 1) & mask_;
        return i;
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    std::vector<BlockInfo> blocks_;
    std::vector<uint32_t> next_;
};

} // namespace

struct RDiff::Job {
    std::string oldOwned; // async form only: the diff's own copies
    std::string newOwned;
    std::string_view oldB;
    std::string_view newB;
    std::shared_ptr<IWeakHasher> hasher;
    size_t n = 2;
    size_t start = 0;
    size_t suffix = 0;
    size_t end = 0; // E: the scan end, excluded
    SignatureIndex signature;
    size_t i = 0, u0 = 0, u1 = 0;
    int32_t hash = 0;
    std::string ops;
    uint32_t opCount = 0;
    Stats stats;
    std::optional<std::string> done; // the finished patch
};

namespace {

void putU32(std::string& out, uint64_t v) {
    out.push_back(static_cast<char>((v >> 24) & 0xFF));
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
}

void emitCopy(RDiff::Job& j, size_t length, size_t offset) {
    j.ops.push_back(static_cast<char>(RDiff::COPY_OPCODE));
    putU32(j.ops, length);
    putU32(j.ops, offset);
    ++j.opCount;
    ++j.stats.copies;
}

void emitAdd(RDiff::Job& j, size_t from, size_t to) { // bytes [from, to) of the new blob
    j.ops.push_back(static_cast<char>(RDiff::ADD_OPCODE));
    putU32(j.ops, to - from);
    j.ops.append(j.newB.substr(from, to - from));
    ++j.opCount;
    ++j.stats.adds;
}

std::string getHeader() {
    std::string h = "QCD";
    h.push_back(1); // format version
    putU32(h, 1);   // window count
    h.append(8, '\0');
    return h;
}

std::string getWindow(size_t oldLen, size_t newLen, const std::string& ops, uint32_t opCount) {
    std::string w;
    w.reserve(RDiff::WINDOW_SIZE + ops.size());
    w.push_back(1); // window indicator
    putU32(w, 0);   // source offset
    putU32(w, oldLen);
    putU32(w, newLen);
    putU32(w, 0);
    putU32(w, 0);
    putU32(w, ops.size());
    putU32(w, opCount);
    w.append(ops);
    return w;
}

std::string finishPatch(RDiff::Job& j) {
    return getHeader() + getWindow(j.oldB.size(), j.newB.size(), j.ops, j.opCount);
}

size_t findCommonPrefixLen(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size()), p = 0;
    while (p < n && a[p] == b[p]) ++p;
    return p;
}

size_t findCommonSuffixLen(std::string_view a, std::string_view b) {
    size_t limit = std::min(a.size(), b.size());
    if (limit == 0) return 0;
    --limit; // the suffix never covers the whole of either blob
    size_t s = 0;
    while (s < limit && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    return s;
}

// Equal bytes of old from oldFrom and of new from newFrom, inside old and below newEnd.
size_t findCommonByteSpan(std::string_view oldB, size_t oldFrom, std::string_view newB, size_t newFrom, size_t newEnd) {
    size_t x = 0;
    while (oldFrom + x < oldB.size() && newFrom + x < newEnd && oldB[oldFrom + x] == newB[newFrom + x]) ++x;
    return x;
}

void genSignature(RDiff::Job& j, IWeakHasher& hasher) {
    const size_t L1 = j.oldB.size(), n = j.n;
    j.signature.reset(L1 / n + 1);
    for (size_t b = 0; b < L1; b += n) {
        size_t last = std::min(b + n, L1) - 1;
        int32_t weak = hasher.computeHash(j.oldB, b, n);
        BlockInfo block(j.oldB);
        block.setBlockInfo(b, last);
        uint32_t e = j.signature.first(weak);
        if (e == SignatureIndex::NONE) {
            j.signature.append(weak, block);
            ++j.stats.signatureBlocks;
            continue;
        }
        // Keep the list short: a block that agrees with every entry in first/last byte or in
        // strong hash adds nothing worth a slot.
        for (; e != SignatureIndex::NONE; e = j.signature.next(e)) {
            const BlockInfo& entry = j.signature.block(e);
            if (!entry.checkFewBytes(j.oldB, b, last) && !entry.isStrongCheckSumMatch(block.getStrongCheckSum())) {
                j.signature.append(weak, block);
                ++j.stats.signatureBlocks;
                break;
            }
        }
    }
}

// Runs the scan; with a time budget it stops at a position that is a multiple of 5 once the
// budget is spent and answers false.
bool genDiff2Stage2(RDiff::Job& j, int64_t budgetMs) {
    IWeakHasher& hasher = *j.hasher;
    const std::string_view oldB = j.oldB, newB = j.newB;
    const size_t n = j.n, E = j.end;
    const int64_t sliceStart = budgetMs >= 0 ? platform::MainLoop::instance().nowMs() : 0;
    while (j.i < E) {
        const size_t i = j.i;
        bool matched = false;
        uint32_t entry = j.signature.first(j.hash);
        if (entry != SignatureIndex::NONE) {
            const bool whole = i + n < E;
            bool haveStrong = false;
            uint32_t strong = 0;
            for (; entry != SignatureIndex::NONE; entry = j.signature.next(entry)) {
                const BlockInfo& b = j.signature.block(entry);
                if (whole && !haveStrong && !b.checkFewBytes(newB, i, i + n - 1)) {
                    ++j.stats.skippedEntries;
                    continue;
                }
                if (!haveStrong) {
                    strong = Hash::JSHash(newB, i, whole ? n : E - i);
                    haveStrong = true;
                    ++j.stats.strongHashes;
                }
                if (!b.isStrongCheckSumMatch(strong)) continue;
                // The hashes only suggest a match; the bytes decide. The old blob's shorter
                // last block matches with its own length m.
                const size_t s = b.getBlockStart(), e = b.getBlockEnd(), m = b.length();
                if (i + m > E || std::memcmp(oldB.data() + s, newB.data() + i, m) != 0) {
                    ++j.stats.rejectedMatches;
                    continue;
                }
                if (j.u1 > j.u0) emitAdd(j, j.u0, j.u1);
                const size_t x = findCommonByteSpan(oldB, e, newB, i + m - 1, E); // at least 1
                emitCopy(j, m - 1 + x, s);
                j.i = i + m - 1 + x;
                j.u0 = j.u1 = j.i;
                j.hash = hasher.computeHash(newB, j.i, n);
                matched = true;
                break;
            }
        }
        if (!matched) {
            j.i = i + 1;
            j.u1 = j.i;
            const uint8_t out = static_cast<uint8_t>(newB[j.i - 1]);
            const uint8_t in = static_cast<uint8_t>(j.i + n - 1 < E ? newB[j.i + n - 1] : newB[E - 1]);
            j.hash = hasher.updateHash(out, in);
        }
        if (budgetMs >= 0 && j.i % 5 == 0 && platform::MainLoop::instance().nowMs() - sliceStart >= budgetMs)
            return j.i >= E;
    }
    return true;
}

void endOfScan(RDiff::Job& j) {
    if (j.u1 > j.u0) emitAdd(j, j.u0, j.u1);
    if (j.suffix > 0) emitCopy(j, j.suffix, j.oldB.size() - j.suffix);
    j.done = finishPatch(j);
    DebugLog::write("RDiff: blocks " + std::to_string(j.stats.signatureBlocks) + ", source size " +
                    std::to_string(j.oldB.size()) + ", target size " + std::to_string(j.newB.size()) + ", operations " +
                    std::to_string(j.opCount) + " (" + std::to_string(j.ops.size()) + " bytes), skipped " +
                    std::to_string(j.stats.skippedEntries));
}

// Preparation; leaves j.done set when no scan is needed.
void genDiff2Internal(RDiff::Job& j) {
    const size_t L1 = j.oldB.size(), L2 = j.newB.size();
    if (L1 > UINT32_MAX || L2 > UINT32_MAX) throw std::length_error("RDiff: blob too large for the patch format");
    j.n = RDiff::guessBlockLen(L1, L2);
    j.stats.blockLen = j.n;
    const size_t P = findCommonPrefixLen(j.oldB, j.newB);
    size_t S = findCommonSuffixLen(j.oldB, j.newB);
    if (L2 > 0 && P == L2) {
        emitCopy(j, L2, 0);
        j.done = finishPatch(j);
        return;
    }
    j.start = 0;
    if (P >= 2) {
        emitCopy(j, P, 0);
        j.start = P;
    }
    if (L1 < j.n) {
        j.ops.clear();
        j.opCount = 0;
        j.stats.copies = 0;
        emitAdd(j, 0, L2);
        j.done = finishPatch(j);
        return;
    }
    genSignature(j, *j.hasher);
    S = std::min(S, L2 - j.start);
    j.suffix = S;
    j.end = L2 - S;
    j.i = j.u0 = j.u1 = j.start;
    j.stats.scanStart = j.start;
    j.stats.scanEnd = j.end;
    j.hash = j.hasher->computeHash(j.newB, j.start, j.n);
}

void scheduleSlice(std::shared_ptr<RDiff::Job> job, int64_t delayMs, int64_t yieldMs, RDiff::Callback callback) {
    auto timer = std::make_shared<TimerWithContext>(delayMs, 1);
    timer->data = job;
    // The handler holds the timer until it has fired; the timer then drops the handler.
    timer->setHandler([timer, yieldMs, callback](TimerWithContext& self) {
        auto j = std::any_cast<std::shared_ptr<RDiff::Job>>(self.data);
        if (!genDiff2Stage2(*j, yieldMs)) {
            DebugLog::write("RDiff: slice ends at " + std::to_string(j->i));
            scheduleSlice(j, 0, yieldMs, callback);
            return;
        }
        endOfScan(*j);
        if (callback) callback(*j->done);
    });
    timer->start();
}

} // namespace

RDiff::RDiff() : hasher_(std::make_shared<AdlerHash>()) {}

RDiff::RDiff(std::shared_ptr<IWeakHasher> hasher)
    : hasher_(hasher ? std::move(hasher) : std::make_shared<AdlerHash>()) {}

size_t RDiff::guessBlockLen(size_t oldLen, size_t newLen) { return std::min(oldLen, newLen) < 100 ? 2 : 9; }

std::string RDiff::genDiff2(std::string_view oldBlob, std::string_view newBlob) {
    Job j;
    j.oldB = oldBlob;
    j.newB = newBlob;
    j.hasher = hasher_;
    genDiff2Internal(j);
    if (!j.done) {
        genDiff2Stage2(j, -1);
        endOfScan(j);
    }
    stats_ = j.stats;
    return std::move(*j.done);
}

void RDiff::genDiff2Async(std::string oldBlob, std::string newBlob, Callback callback, int64_t yieldTimeOutInMs) {
    auto job = std::make_shared<Job>();
    job->oldOwned = std::move(oldBlob);
    job->newOwned = std::move(newBlob);
    job->oldB = job->oldOwned;
    job->newB = job->newOwned;
    job->hasher = hasher_;
    genDiff2Internal(*job);
    if (job->done) {
        if (callback) callback(*job->done);
        return;
    }
    scheduleSlice(job, 1000, std::max<int64_t>(0, yieldTimeOutInMs), std::move(callback));
}

} // namespace dorvak
