/*
 * Lets two file writers run out of room and checks that the previous file survives. The parent
 * writes the old content, a forked child attempts the oversized write under the limit and reports
 * by exit code, and the parent then inspects the directory. The limit therefore never applies to
 * the test process itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/ErrorHook.h"
#include "platform/FileKeyValueStore.h"
#include "platform/FullDiskSupport.h"
#include "platform/Storage.h"
#include "platform/display/BitmapIO.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A picture whose PNG is far beyond the limit: noise does not compress.
Bitmap noisy(int side) {
    Bitmap b(side, side);
    uint32_t x = 12345;
    // The fixed start value gives the same picture on every run. The OR sets the top eight bits of
    // each pixel, and the remaining bits carry the noise.
    for (auto& p : b.pixels) {
        x = x * 1664525u + 1013904223u;
        p = x | 0xFF000000u;
    }
    return b;
}

// Recognises a temporary file by ".tmp-" in its name. The directory must exist, as
// directory_iterator throws otherwise.
int leftoverTemps(const std::string& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
}

} // namespace

// Each writer under a 16 KB file-size limit: a clear error naming the file, the old file as it
// was, no temporary file left.
TEST(FullDisk, WritersFailCleanlyAndKeepTheOldFile) {
    Storage::resetForTests();
    struct Case {
        const char* writer;
        std::string file;
        std::function<bool(const std::string& file, std::string& error)> write;
    } cases[] = {
        {"screenshot", "shot.png",
         [](const std::string& file, std::string& error) {
             try {
                 BitmapIO::savePNG(noisy(256), file);
                 return true;
             } catch (const ImageError& e) {
                 error = e.what();
                 return false;
             }
         }},
        {"settings", "stores/settings.json",
         [](const std::string& file, std::string& error) {
             // The handler captures a reference to the caller's error string. It is set inside the
             // forked child, which ends with _exit, so the parent's hook is untouched.
             ErrorHook::setHandler([&](const std::string&, const std::string& m) { error = m; });
             FileKeyValueStore store("settings", file);
             // 100000 characters against a limit of 16384 bytes, so the write cannot fit.
             store.data()["blob"] = std::string(100000, 'a');
             return store.flush();
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.writer);
        const std::string file = Storage::storagePath(c.file);
        const std::string old = std::string("{\"kept\":true}");
        ASSERT_TRUE(Storage::writeFileAtomic(file, old));
        // A failed expectation in the child would be lost with its copy of memory, so the verdict
        // travels as the exit code: 0, 1 or 2.
        int code = fulldisk::run(16 * 1024, [&] {
            std::string error;
            if (c.write(file, error)) return 1;
            // "File too large" is the system's text for EFBIG, the error a write gets at the limit
            // when SIGXFSZ is ignored.
            return error.find(file) != std::string::npos && error.find("File too large") != std::string::npos ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << "1: the write claimed success, 2: the error does not name the file and cause";
        EXPECT_EQ(Storage::readFile(file), old);
        EXPECT_EQ(leftoverTemps(fs::path(file).parent_path().string()), 0);
    }
    Storage::resetForTests();
}
