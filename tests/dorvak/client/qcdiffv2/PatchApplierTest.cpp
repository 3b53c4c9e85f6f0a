#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dorvak/client/qcdiffv2/PatchApplier.h"
#include "dorvak/client/qcdiffv2/RDiff.h"

using namespace dorvak;

namespace {

void put32(std::string& s, uint32_t v) {
    for (int k = 3; k >= 0; --k) s.push_back(char((v >> (8 * k)) & 0xFF));
}

// A patch written by hand, so that faulty ones can be made.
std::string patchOf(uint32_t sourceSize, uint32_t targetSize, const std::string& ops, uint32_t opCount,
                    int64_t opsLenOverride = -1) {
    std::string p("QCD\x01", 4);
    put32(p, 1);
    p.append(8, '\0');
    p.push_back(1);
    put32(p, 0);
    put32(p, sourceSize);
    put32(p, targetSize);
    put32(p, 0);
    put32(p, 0);
    put32(p, opsLenOverride >= 0 ? uint32_t(opsLenOverride) : uint32_t(ops.size()));
    put32(p, opCount);
    return p + ops;
}
std::string copy(uint32_t len, uint32_t off) {
    std::string s(1, char(RDiff::COPY_OPCODE));
    put32(s, len);
    put32(s, off);
    return s;
}
std::string add(const std::string& b) {
    std::string s(1, char(RDiff::ADD_OPCODE));
    put32(s, uint32_t(b.size()));
    return s + b;
}

} // namespace

TEST(PatchApplier, AppliesAWellFormedPatch) {
    const std::string oldB = "hello world";
    auto r = PatchApplier::apply(oldB, patchOf(11, 17, copy(6, 0) + add("brave") + copy(6, 5), 3));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.blob, "hello brave world");
}

TEST(PatchApplier, RefusesFaultyPatches) {
    const std::string oldB = "hello world";
    const std::string good = patchOf(11, 5, copy(5, 0), 1);
    struct Case {
        const char* name;
        std::string patch;
        const char* errorPart;
    };
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string badVersion = good;
    badVersion[3] = 2;
    std::string twoWindows = good;
    twoWindows[7] = 2;
    std::string reserved = good;
    reserved[12] = 1;
    std::string indicator = good;
    indicator[16] = 0;
    std::string offset = good;
    offset[20] = 1;
    const std::vector<Case> cases = {
        {"empty", "", "cut short"},
        {"cut in the header", good.substr(0, 10), "cut short"},
        {"cut in the window", good.substr(0, 30), "cut short"},
        {"cut in an operation", good.substr(0, good.size() - 2), "operations length"},
        {"bad magic", badMagic, "magic"},
        {"bad version", badVersion, "version"},
        {"two windows", twoWindows, "window count"},
        {"reserved bytes", reserved, "reserved"},
        {"window indicator", indicator, "indicator"},
        {"source offset", offset, "source offset"},
        {"made for another source", patchOf(12, 5, copy(5, 0), 1), "source of 12"},
        {"copy past the old blob", patchOf(11, 5, copy(5, 7), 1), "outside the old blob"},
        {"copy offset wraps 32 bits", patchOf(11, 2, copy(2, 0xFFFFFFFFu), 1), "outside the old blob"},
        {"add past the patch", patchOf(11, 9, add("abc").substr(0, 5) + "ab", 1), "past the end"},
        {"output passes target", patchOf(11, 4, copy(5, 0), 1), "passes the target"},
        {"output short of target", patchOf(11, 6, copy(5, 0), 1), "target size is 6"},
        {"unknown opcode", patchOf(11, 5, std::string(1, '\x07') + copy(5, 0).substr(1), 1), "unknown opcode"},
        {"fewer operations than counted", patchOf(11, 5, copy(5, 0), 2), "cut short"},
        {"bytes after the operations", patchOf(11, 5, copy(5, 0) + "zz", 1), "after the last operation"},
        {"operations length lies", patchOf(11, 5, copy(5, 0), 1, 4), "operations length"},
        {"huge target", patchOf(11, 0xFFFFFFF0u, copy(5, 0), 1), "exceeds the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = PatchApplier::apply(oldB, c.patch);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.blob.empty());
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
}

TEST(PatchApplier, DamagedPatchesNeverReadOutOfBounds) {
    std::mt19937 rng(99);
    std::string oldB(500, '\0'), newB;
    for (auto& c : oldB) c = char('a' + rng() % 8);
    newB = oldB.substr(100, 200) + "inserted" + oldB.substr(0, 150);
    const std::string patch = RDiff().genDiff2(oldB, newB);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bad = patch;
        for (int flips = 1 + int(rng() % 3); flips > 0; --flips) bad[rng() % bad.size()] = char(rng());
        if (rng() % 4 == 0) bad.resize(rng() % bad.size());
        auto r = PatchApplier::apply(oldB, bad);
        if (!r.ok) {
            ++refused;
            EXPECT_FALSE(r.error.empty());
        } else {
            EXPECT_EQ(r.blob.size(), newB.size()); // a flip inside carried bytes still rebuilds the size
        }
    }
    EXPECT_GT(refused, 0);
}
