// A huge file in place of a data, asset or save file is refused by its length before anything is
// read: no reader takes the memory or the time a whole read of it would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ErrorHook.h"
#include "platform/FileKeyValueStore.h"
#include "platform/Script.h"
#include "platform/Storage.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/BitmapIO.h"
#include "platform/display/TextureAtlasLoader.h"

using namespace platform;

namespace {

// The process's peak resident memory in MiB.
double peakMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// A file of that length that takes no disk: a hole.
void makeSparse(const std::string& path, off_t length) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, length), 0);
    ::close(fd);
}

class OversizedFile : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::resetForTests();
        ErrorHook::setHandler([this](const std::string&, const std::string& m) { reports_.push_back(m); });
    }
    void TearDown() override {
        ErrorHook::resetForTests();
        Storage::resetForTests();
    }
    std::vector<std::string> reports_;
};

} // namespace

TEST_F(OversizedFile, EveryReaderRefusesAGibibyteFileByItsLength) {
    constexpr off_t kGiB = off_t(1) << 30;
    const std::string big = Storage::storagePath("big.bin");
    makeSparse(big, kGiB);
    const double before = peakMiB();
    auto thrown = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    struct Case {
        const char* reader;
        std::function<std::string()> errorOf;
    };
    const std::vector<Case> cases = {
        {"Storage::readFile",
         [&] {
             std::string e;
             return Storage::readFile(big, &e) ? std::string("(read)") : e;
         }},
        {"BitmapIO::load", [&] { return thrown([&] { BitmapIO::load(big); }); }},
        {"TextureAtlasLoader::load", [&] { return thrown([&] { TextureAtlasLoader::load(big); }); }},
        {"BitmapFont::load", [&] { return thrown([&] { BitmapFont::load(big); }); }},
        {"Script::load",
         [&] {
             std::string e;
             return Script::load(big, &e) ? std::string("(read)") : e;
         }},
    };
    for (const auto& c : cases) {
        const std::string e = c.errorOf();
        EXPECT_NE(e.find(big), std::string::npos) << c.reader << ": " << e;
        EXPECT_NE(e.find("1073741824 bytes long"), std::string::npos) << c.reader << ": " << e;
    }
    // A store whose file is that large opens empty and keeps the file aside, as a damaged one.
    const std::string storeFile = FileKeyValueStore::pathFor("huge");
    std::rename(big.c_str(), storeFile.c_str());
    FileKeyValueStore store("huge", storeFile);
    EXPECT_TRUE(store.data().empty());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("1073741824 bytes long"), std::string::npos) << reports_[0];
    EXPECT_TRUE(Storage::exists(storeFile + ".corrupt"));
    // None of them read the file.
    EXPECT_LT(peakMiB() - before, 64.0);
}

TEST_F(OversizedFile, ALimitOfItsOwnHoldsForOneRead) {
    const std::string p = Storage::storagePath("key.txt");
    ASSERT_TRUE(Storage::writeFileAtomic(p, std::string(100, 'a')));
    std::string e;
    EXPECT_TRUE(Storage::readFile(p, &e, 100));
    EXPECT_FALSE(Storage::readFile(p, &e, 99));
    EXPECT_NE(e.find("100 bytes long, more than the 99 bytes"), std::string::npos) << e;
}
