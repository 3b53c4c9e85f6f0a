#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dorvak/client/qcdiffv2/AdlerHash.h"
#include "dorvak/client/qcdiffv2/Hash.h"
#include "dorvak/client/qcdiffv2/PatchApplier.h"
#include "dorvak/client/qcdiffv2/RDiff.h"
#include "platform/MainLoop.h"

using namespace dorvak;

namespace {

uint32_t u32At(const std::string& p, size_t at) {
    return (uint32_t(uint8_t(p[at])) << 24) | (uint32_t(uint8_t(p[at + 1])) << 16) |
           (uint32_t(uint8_t(p[at + 2])) << 8) | uint32_t(uint8_t(p[at + 3]));
}

struct Op {
    int code;
    uint32_t len;
    uint32_t off;      // COPY only
    std::string bytes; // ADD only
    bool operator==(const Op&) const = default;
};
Op copyOp(uint32_t len, uint32_t off) { return {RDiff::COPY_OPCODE, len, off, ""}; }
Op addOp(const std::string& b) { return {RDiff::ADD_OPCODE, uint32_t(b.size()), 0, b}; }

std::ostream& operator<<(std::ostream& os, const Op& o) {
    if (o.code == RDiff::COPY_OPCODE) return os << "COPY(" << o.len << "," << o.off << ")";
    return os << "ADD(" << o.len << ")";
}

struct Window {
    uint32_t sourceSize, targetSize, opsLen, opCount;
    std::vector<Op> ops;
};

Window parse(const std::string& p) {
    EXPECT_GE(p.size(), 45u);
    EXPECT_EQ(p.substr(0, 4), std::string("QCD\x01", 4));
    EXPECT_EQ(u32At(p, 4), 1u);
    EXPECT_EQ(p.substr(8, 8), std::string(8, '\0'));
    EXPECT_EQ(uint8_t(p[16]), 1);
    EXPECT_EQ(u32At(p, 17), 0u);
    Window w{u32At(p, 21), u32At(p, 25), u32At(p, 37), u32At(p, 41), {}};
    size_t at = 45;
    while (at < p.size()) {
        Op o{uint8_t(p[at]), u32At(p, at + 1), 0, ""};
        at += 5;
        if (o.code == RDiff::COPY_OPCODE) {
            o.off = u32At(p, at);
            at += 4;
        } else {
            o.bytes = p.substr(at, o.len);
            at += o.len;
        }
        w.ops.push_back(o);
    }
    return w;
}

std::string rebuild(const std::string& oldB, const std::string& patch) {
    auto r = PatchApplier::apply(oldB, patch);
    EXPECT_TRUE(r.ok) << r.error;
    return r.blob;
}

// A few kilobytes of compact JSON, like a saved user blob.
std::string userBlob(int score, long long stamp) {
    std::string s =
        "{\"version\":3,\"lastSave\":" + std::to_string(stamp) + ",\"coins\":{\"paid\":120,\"bonus\":35},\"levels\":[";
    for (int i = 1; i <= 60; ++i) {
        if (i > 1) s += ",";
        s += "{\"id\":" + std::to_string(i) + ",\"stars\":" + std::to_string(i % 4) +
             ",\"score\":" + std::to_string(i == 17 ? score : 1000 * i + 7) + "}";
    }
    return s + "],\"powerUps\":{\"fire\":2,\"steel\":0,\"paint\":5}}";
}

// Agrees everywhere, so every block is a weak candidate and only the strong hash and the bytes decide.
class ConstantHasher : public IWeakHasher {
public:
    int32_t computeHash(std::string_view, size_t, size_t) override { return 0; }
    int32_t updateHash(uint8_t, uint8_t) override { return 0; }
};

} // namespace

struct WorkedExample {
    const char* name;
    std::string oldB, newB;
    size_t patchSize;
    std::vector<Op> ops;
};

TEST(RDiff, WorkedExamples) {
    const std::vector<WorkedExample> cases = {
        {"identical", "hello world", "hello world", 54, {copyOp(11, 0)}},
        {"new is the start of old", "hello world", "hello", 54, {copyOp(5, 0)}},
        {"insertion in the middle",
         "hello world",
         "hello brave world",
         73,
         {copyOp(6, 0), addOp("brave"), copyOp(6, 5)}},
        {"suffix cut back to the prefix", "aaaa", "aaaaa", 63, {copyOp(4, 0), copyOp(1, 3)}},
        {"suffix never covers the old blob", "abc", "xabc", 61, {addOp("xa"), copyOp(2, 1)}},
        {"one-byte old blob", "a", "b", 51, {addOp("b")}},
        {"empty old blob", "", "xyz", 53, {addOp("xyz")}},
        {"empty new blob", "ab", "", 45, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RDiff d;
        std::string patch = d.genDiff2(c.oldB, c.newB);
        EXPECT_EQ(patch.size(), c.patchSize);
        Window w = parse(patch);
        EXPECT_EQ(w.sourceSize, c.oldB.size());
        EXPECT_EQ(w.targetSize, c.newB.size());
        EXPECT_EQ(w.opCount, c.ops.size());
        EXPECT_EQ(w.opsLen, patch.size() - 45);
        EXPECT_EQ(w.ops, c.ops);
        EXPECT_EQ(rebuild(c.oldB, patch), c.newB);
    }
}

TEST(RDiff, BlockLengthDependsOnTheShorterBlob) {
    EXPECT_EQ(RDiff::guessBlockLen(99, 5000), 2u);
    EXPECT_EQ(RDiff::guessBlockLen(5000, 99), 2u);
    EXPECT_EQ(RDiff::guessBlockLen(100, 100), 9u);
    RDiff d;
    d.genDiff2(std::string(100, 'a') + "x", std::string(100, 'a') + "y");
    EXPECT_EQ(d.lastStats().blockLen, 9u);
}

TEST(RDiff, OneByteChangedInAUserBlobGivesASixtyNineBytePatch) {
    std::string oldB = userBlob(55000, 1767225600);
    ASSERT_GT(oldB.size(), 2000u);
    std::string newB = oldB;
    newB[newB.size() / 2] = newB[newB.size() / 2] == '7' ? '8' : '7';
    RDiff d;
    std::string patch = d.genDiff2(oldB, newB);
    EXPECT_EQ(patch.size(), 69u);
    Window w = parse(patch);
    ASSERT_EQ(w.ops.size(), 3u);
    EXPECT_EQ(w.ops[0], copyOp(uint32_t(newB.size() / 2), 0));
    EXPECT_EQ(w.ops[1], addOp(newB.substr(newB.size() / 2, 1)));
    EXPECT_EQ(rebuild(oldB, patch), newB);
}

TEST(RDiff, ASaveThatChangesStampAndScoreSendsAShortPatch) {
    std::string oldB = userBlob(55000, 1767225600), newB = userBlob(61230, 1767229999);
    RDiff d;
    std::string patch = d.genDiff2(oldB, newB);
    EXPECT_LT(patch.size(), 200u);
    EXPECT_EQ(rebuild(oldB, patch), newB);
}

TEST(RDiff, MatchOnTheShorterLastBlockCopiesItsOwnLength) {
    // The old blob's last block is the one byte 0; the scan meets it at the scan end.
    const std::string oldB("ab\0", 3), newB("xy\0\0", 4);
    RDiff d;
    std::string patch = d.genDiff2(oldB, newB);
    Window w = parse(patch);
    EXPECT_EQ(w.ops, (std::vector<Op>{addOp("xy"), copyOp(1, 2), copyOp(1, 2)}));
    EXPECT_EQ(rebuild(oldB, patch), newB);
}

TEST(RDiff, HashAgreementWithDifferentBytesIsNotCopied) {
    // "pedvxkmov" and "uhklrwuvd" share their strong hash; "pzzzzzzzv" passes the first/last
    // byte test at the position of "pedvxkmov", so the strong hash is computed there.
    ASSERT_EQ(Hash::JSHash("pedvxkmov", 0, 9), Hash::JSHash("uhklrwuvd", 0, 9));
    std::string filler(90, '#');
    std::string oldB = "pzzzzzzzv"
                       "uhklrwuvd" +
                       filler + "!";
    std::string newB = "Q" + filler +
                       "pedvxkmov"
                       "QQ";
    RDiff d(std::make_shared<ConstantHasher>());
    std::string patch = d.genDiff2(oldB, newB);
    EXPECT_GT(d.lastStats().rejectedMatches, 0u);
    EXPECT_EQ(rebuild(oldB, patch), newB);
    // A tail shorter than a block whose strong hash equals a whole block's.
    ASSERT_EQ(Hash::JSHash("gpjj", 0, 4), Hash::JSHash("kspxybuqa", 0, 9));
    oldB = "kspxybuqa" + filler + "+";
    newB = "-" + filler + "gpjj" + "?";
    patch = d.genDiff2(oldB, newB);
    EXPECT_EQ(rebuild(oldB, patch), newB);
}

TEST(RDiff, RandomisedRoundTrip) {
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto randomBytes = [&](size_t len, int alphabet) {
        std::string s(len, '\0');
        for (auto& c : s) c = char(alphabet >= 256 ? pick(256) : 'a' + pick(alphabet));
        return s;
    };
    RDiff plain;
    RDiff degenerate(std::make_shared<ConstantHasher>());
    for (int round = 0; round < 12000; ++round) {
        const int alphabet = round % 3 == 0 ? 2 : round % 3 == 1 ? 6 : 256;
        std::string oldB = randomBytes(size_t(pick(round % 4 == 0 ? 400 : 120)), alphabet);
        std::string newB = oldB;
        for (int edits = pick(5); edits > 0; --edits) {
            size_t at = newB.empty() ? 0 : size_t(pick(int(newB.size()) + 1));
            switch (pick(4)) {
            case 0: newB.insert(at, randomBytes(size_t(pick(12) + 1), alphabet)); break;
            case 1: newB.erase(at, size_t(pick(12) + 1)); break;
            case 2:
                if (at < newB.size()) newB[at] = char(newB[at] ^ (1 + pick(255)));
                break;
            default: newB.insert(at, oldB.substr(size_t(pick(int(oldB.size()) + 1)), size_t(pick(30)))); break;
            }
        }
        if (round % 50 == 0) newB = randomBytes(size_t(pick(150)), alphabet);
        RDiff& d = round % 10 == 0 ? degenerate : plain;
        std::string patch = d.genDiff2(oldB, newB);
        auto r = PatchApplier::apply(oldB, patch);
        ASSERT_TRUE(r.ok) << "round " << round << ": " << r.error;
        ASSERT_EQ(r.blob, newB) << "round " << round;
    }
}

TEST(RDiff, DoesNotChangeItsInputs) {
    std::string oldB = userBlob(1, 2), newB = userBlob(3, 4);
    const std::string o = oldB, n = newB;
    RDiff d;
    d.genDiff2(oldB, newB);
    EXPECT_EQ(oldB, o);
    EXPECT_EQ(newB, n);
}

class RDiffAsync : public ::testing::Test {
protected:
    void SetUp() override { platform::MainLoop::resetForTests(); }
    void TearDown() override { platform::MainLoop::resetForTests(); }
};

TEST_F(RDiffAsync, WholeCopyCallsBackBeforeReturning) {
    RDiff d;
    std::string got;
    d.genDiff2Async("hello world", "hello", [&](const std::string& p) { got = p; });
    EXPECT_EQ(got.size(), 54u);
    got.clear();
    d.genDiff2Async("x", "yz", [&](const std::string& p) { got = p; });
    EXPECT_EQ(got.size(), 52u);
}

TEST_F(RDiffAsync, ScannedPairCallsBackAfterASecondWithTheSamePatch) {
    auto& loop = platform::MainLoop::instance();
    std::string oldB = userBlob(55000, 1767225600), newB = userBlob(61230, 1767229999);
    const std::string expected = RDiff().genDiff2(oldB, newB);
    RDiff d;
    std::string got;
    int calls = 0;
    d.genDiff2Async(oldB, newB, [&](const std::string& p) {
        got = p;
        ++calls;
    });
    loop.advance(999);
    EXPECT_EQ(calls, 0);
    loop.advance(1);
    loop.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, expected);
}

TEST_F(RDiffAsync, SlicesResumeWhereTheyStopped) {
    auto& loop = platform::MainLoop::instance();
    std::mt19937 rng(5);
    std::string oldB(20000, '\0');
    for (auto& c : oldB) c = char('a' + rng() % 20);
    std::string newB = oldB;
    for (int k = 0; k < 40; ++k) newB[rng() % newB.size()] = char('A' + rng() % 20);
    const std::string expected = RDiff().genDiff2(oldB, newB);
    RDiff d;
    std::string got;
    int calls = 0;
    // A budget of 0 ends a slice at the first multiple of 5 it reaches.
    d.genDiff2Async(
        oldB, newB, [&](const std::string& p) { got = p, ++calls; }, 0);
    oldB.clear(); // the diff keeps its own copies
    loop.advance(1000);
    for (int turns = 0; turns < 100000 && calls == 0; ++turns) loop.turn();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, expected);
}

TEST(Hashes, StrongHashShiftsArithmetically) {
    EXPECT_EQ(Hash::JSHash("", 0, 0), 1315423911u);
    EXPECT_EQ(Hash::JSHash("a", 0, 1), 2935291981u);
    // Intermediate values with the top bit set: a logical shift would give 3161187078.
    EXPECT_EQ(Hash::JSHash("hello world", 0, 11), 1584116486u);
    EXPECT_EQ(Hash::JSHashStr("hello world"), 1584116486u);
    EXPECT_EQ(Hash::JSHash("xhello worldx", 1, 11), 1584116486u);
    EXPECT_EQ(Hash::JSHash("hello", 2, 100), Hash::JSHash("llo", 0, 3)); // stops at the end
}

TEST(Hashes, RollingWeakHashEqualsAFreshOne) {
    std::mt19937 rng(11);
    std::string buf(600, '\0');
    for (auto& c : buf) c = char(rng());
    for (size_t n : {2u, 9u, 31u}) {
        AdlerHash rolling, fresh;
        int32_t h = rolling.computeHash(buf, 0, n);
        for (size_t i = 1; i + n <= buf.size(); ++i) {
            h = rolling.updateHash(uint8_t(buf[i - 1]), uint8_t(buf[i + n - 1]));
            ASSERT_EQ(h, fresh.computeHash(buf, i, n)) << "n " << n << " at " << i;
        }
    }
    AdlerHash a;
    // Both sums start at 0 and the weights begin at n even past the buffer's end.
    EXPECT_EQ(a.computeHash("", 0, 9), 0);
    EXPECT_EQ(a.computeHash("\x01", 0, 9), int32_t(1 + 65536 * 9));
    EXPECT_EQ(a.computeHash(std::string(300, char(0xff)), 0, 300),
              int32_t(uint32_t((300 * 255) % 65536 + 65536u * ((255u * 300 * 301 / 2) % 65536))));
}

TEST(Hashes, TextHashCollection) {
    // Values worked out independently from the table of steps, for "abcdefghijklmnopqrstuvwxyz1234567890".
    const std::string t = "abcdefghijklmnopqrstuvwxyz1234567890";
    EXPECT_EQ(Hash::RSHash(t), 4097835502u);
    EXPECT_EQ(Hash::JSHashStr(t), 1825986044u); // arithmetic shift
    EXPECT_EQ(Hash::PJWHash(t), 126631744u);
    EXPECT_EQ(Hash::ELFHash(t), 126631744u);
    EXPECT_EQ(Hash::BKDRHash(t), 3153586616u);
    EXPECT_EQ(Hash::SDBMHash(t), 3449571336u);
    EXPECT_EQ(Hash::DJBHash(t), 729241521u);
    EXPECT_EQ(Hash::DEKHash(t), 2923964919u);
    EXPECT_EQ(Hash::BPHash(t), 1726880944u);
    EXPECT_EQ(Hash::FNVHash(t), 3243095106u);
    EXPECT_EQ(Hash::APHash(t), 2972195478u);
}
