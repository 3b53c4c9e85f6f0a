/*
 * Writes a file so that its name leads to the old content or the complete new content, not to a
 * half-written mix. The bytes go to a temporary file in the target's folder, which gets its mode,
 * is synced if asked and closed, and then takes the target's name. A sync of the folder follows
 * when syncing is on. Once the temporary file exists, failures go through one lambda that cleans
 * up and reports the cause in both the text and errno. A test hook can make chosen steps fail.
 */
#include "platform/AtomicFile.h"

#include "platform/ResetList.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

AtomicFile::Fault& fault() {
    static AtomicFile::Fault f;
    return f;
}

// Asks the test hook, if one is set, whether this step should fail, and sets errno as a failing
// system call would. Callers can then use the same error path for both.
bool faultAt(const char* step, const std::string& path) {
    auto& f = fault();
    if (f && f(step, path)) {
        errno = EIO;
        return true;
    }
    return false;
}

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Short writes are retried; a write that makes no progress reports the disk as full.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal stopped the call before it wrote anything, so the same range is tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        // With 10 bytes and a first write of 4, p moves on by 4 and 6 are left for the next round.
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The caller's mode comes first, then that of the file being replaced, then what a plainly created
// file would get: with a umask of 022, 0666 becomes 0644. mkostemp() creates its file as 0600, so
// without this a replaced file would lose its permissions.
mode_t modeFor(const std::string& path, int wanted) {
    if (wanted >= 0) return static_cast<mode_t>(wanted) & 07777;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool AtomicFile::write(const std::string& path, std::string_view bytes, std::string* error) {
    return write(path, bytes, Options{}, error);
}

bool AtomicFile::write(const std::string& path, std::string_view bytes, const Options& options, std::string* error) {
    // errno is left at the cause, so a caller can tell a full disk from a forbidden folder.
    auto report = [&](const std::string& why, int err) {
        if (error) *error = "cannot write " + path + ": " + why;
        errno = err;
        return false;
    };
    fs::path target(path);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    const std::string name = target.filename().string();
    // A path that ends in a slash has an empty file name, so "a/" is turned down here.
    if (name.empty() || name == "." || name == "..") return report("not a file name", EINVAL);
    if (!isDir(dir)) {
        if (!options.makeFolders) return report("the folder " + dir + " does not exist", ENOENT);
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The folder itself is tested again, not ec, so one that another process made meanwhile is
        // accepted.
        if (!isDir(dir))
            return report("cannot create the folder " + dir + (ec ? ": " + ec.message() : std::string()),
                          ec ? ec.value() : ENOTDIR);
    }
    if (options.createOnly && ::access(path.c_str(), F_OK) == 0) return report(std::strerror(EEXIST), EEXIST);

    // Beside the target, so that the rename stays on one file system.
    std::string tmp = dir + "/." + name + ".tmp-XXXXXX";
    // Fills in the X's inside tmp itself, so from here on tmp holds the real name that the rename
    // and the unlink need.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return report(std::strerror(err), err);
    }
    const mode_t mode = modeFor(path, options.mode);
    bool tmpExists = true;
    auto fail = [&](const char* step) {
        // Saved first, as close() and unlink() may overwrite errno. The two conditions let this
        // run at any later step without closing the descriptor twice or removing a name that is
        // gone.
        int err = errno;
        if (fd >= 0) ::close(fd);
        if (tmpExists) ::unlink(tmp.c_str());
        return report(std::string(step) + ": " + std::strerror(err), err);
    };
    if (faultAt("write", path) || !writeAll(fd, bytes)) return fail("write");
    if (::fchmod(fd, mode) != 0) return fail("write");
    // The data is synced before the rename; the other way round, a crash could leave the target's
    // name on content that never reached the disk.
    if (options.sync && (faultAt("sync", path) || ::fsync(fd) != 0)) return fail("sync");
    // The hook is asked first but close() runs either way, so an injected failure leaves no
    // descriptor open.
    const bool closeFault = faultAt("close", path);
    int closed = ::close(fd);
    // Cleared even when close() failed: a second close could hit another file that has since been
    // given the same number.
    fd = -1;
    if (closeFault || closed != 0) return fail("close");
    if (options.createOnly) {
        // link() refuses an existing name, so a file made meanwhile by another process wins.
        if (faultAt("rename", path) || ::link(tmp.c_str(), path.c_str()) != 0) return fail("rename");
        ::unlink(tmp.c_str());
        tmpExists = false;
    } else {
        if (faultAt("rename", path) || ::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename");
        // The temporary name no longer exists, so a later failure has nothing to unlink.
        tmpExists = false;
    }

    // The rename itself is durable only once the folder is synced. File systems that cannot
    // sync a folder say EINVAL; nothing more can be done there.
    if (!options.sync) {
        if (error) error->clear();
        return true;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return fail("sync folder");
    const bool dirFault = faultAt("sync folder", path);
    int synced = dirFault ? -1 : ::fsync(dfd);
    // Taken before close() can overwrite it.
    int err = errno;
    ::close(dfd);
    // The target already holds the new content here, so a false answer means that its durability
    // is in doubt, not that the old file is still in place.
    if (synced != 0 && (dirFault || err != EINVAL)) {
        errno = err;
        return fail("sync folder");
    }
    if (error) error->clear();
    return true;
}

void AtomicFile::setFaultForTests(Fault f) { fault() = std::move(f); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "AtomicFile", [] { AtomicFile::resetForTests(); });
} // namespace

} // namespace platform
