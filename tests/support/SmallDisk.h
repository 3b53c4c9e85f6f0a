#pragma once
// A small file system of its own (tmpfs) mounted on a folder of a test's, for a disk that really
// fills up; nothing is mounted where the machine lets no test mount one (mounted() says so).
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/mount.h>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& where, const std::string& size) : where_(where) {
        std::filesystem::create_directories(where);
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Takes every free byte; empty() gives them back.
    void fill() {
        std::ofstream out(where_ / "filler", std::ios::binary);
        const std::string chunk(4096, 'x');
        while (out.write(chunk.data(), std::streamsize(chunk.size())) && out.flush()) {}
    }
    void empty() { std::filesystem::remove(where_ / "filler"); }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

} // namespace testsupport
