/*
 * Finds the game's folders and turns relative names into paths under them. Both folders sit in one
 * process-wide state, where an empty string means not chosen yet: a getter then fills in a
 * default, and a setter replaces it. Storage paths go through storageDir(), which creates the
 * folder, while asset paths are only checked against the application folder and may name a file
 * that does not exist. Reads load a whole file up to a byte limit, and writes are handed to
 * AtomicFile.
 */
#include "platform/Storage.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ResetList.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct State {
    std::string appDir;     // empty: not chosen yet
    std::string storageDir; // empty: not chosen yet
    bool storageReady = false;
    std::string testDir; // made by resetForTests; removed on the next reset and at exit

    ~State() {
        if (!testDir.empty()) {
            std::error_code ec;
            fs::remove_all(testDir, ec);
        }
    }
};

State& state() {
    static State s;
    return s;
}

std::string errnoText(int err) { return std::strerror(err); }

bool isDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

std::string defaultAppDir() {
    const std::string exeDir = executableDir();
    // An assets folder beside the binary wins; the source tree's folders come next, and last the
    // binary's own folder even without assets, or "." when it is unknown.
    if (!exeDir.empty() && isDir(exeDir + "/assets")) return exeDir;
#ifdef PONDARO_SOURCE_DIR
    const std::string src = PONDARO_SOURCE_DIR;
    if (isDir(src + "/build/assets")) return src + "/build";
    if (isDir(src + "/assets")) return src;
    if (isDir(src)) return src;
#endif
    return exeDir.empty() ? std::string(".") : exeDir;
}

std::string homeDir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string defaultStorageDir() {
    // The XDG rules ignore a relative data home.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return std::string(x) + "/pondaro";
    const std::string home = homeDir();
    if (!home.empty()) return home + "/.local/share/pondaro";
    return fs::temp_directory_path().string() + "/pondaro-" + std::to_string(::getuid());
}

bool makeDirs(const std::string& dir, std::string* error) {
    if (dir.empty() || isDir(dir)) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Another process may have made the folder in the meantime, so an error counts only if the
    // folder is still missing.
    if (ec && !isDir(dir)) {
        if (error) *error = "cannot create folder " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

const std::string& Storage::applicationDir() {
    auto& s = state();
    if (s.appDir.empty()) s.appDir = defaultAppDir();
    return s.appDir;
}

void Storage::setApplicationDir(const std::string& dir) {
    std::error_code ec;
    state().appDir = dir.empty() ? std::string() : fs::absolute(dir, ec).lexically_normal().string();
    // Normalising keeps a final slash: "/games/p/" stays as it is and is cut to "/games/p" here. A
    // lone "/" is kept whole.
    if (!state().appDir.empty() && state().appDir.size() > 1 && state().appDir.back() == '/') state().appDir.pop_back();
}

const std::string& Storage::storageDir() {
    auto& s = state();
    if (s.storageDir.empty()) s.storageDir = defaultStorageDir();
    // Runs until the folder is seen to exist, so a failed creation is tried again on the next
    // call; the path is returned either way. A folder that existed before gets mode 0700 too.
    if (!s.storageReady) {
        std::error_code ec;
        fs::create_directories(s.storageDir, ec);
        // Private to the player: saves and settings live here.
        if (!ec) ::chmod(s.storageDir.c_str(), 0700);
        s.storageReady = isDir(s.storageDir);
    }
    return s.storageDir;
}

void Storage::setStorageDir(const std::string& dir) {
    auto& s = state();
    std::error_code ec;
    s.storageDir = dir.empty() ? std::string() : fs::absolute(dir, ec).lexically_normal().string();
    if (s.storageDir.size() > 1 && s.storageDir.back() == '/') s.storageDir.pop_back();
    // The new folder may not exist yet; the next storageDir() call creates it.
    s.storageReady = false;
}

void Storage::resetForTests() {
    auto& s = state();
    std::error_code ec;
    if (!s.testDir.empty()) fs::remove_all(s.testDir, ec);
    s.testDir.clear();
    std::string tmpl = fs::temp_directory_path(ec).string();
    if (tmpl.empty()) tmpl = "/tmp";
    tmpl += "/pondaro-test-XXXXXX";
    // mkdtemp creates the folder and writes its unique name over the X's in tmpl itself, hence the
    // writable data().
    if (::mkdtemp(tmpl.data())) s.testDir = tmpl;
    s.storageDir = s.testDir;
    s.storageReady = false;
    s.appDir.clear();
    AtomicFile::resetForTests();
}

std::optional<std::string> Storage::readFile(const std::string& path, std::string* error, uint64_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot read " + path + ": " + errnoText(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Opening a folder for reading succeeds, so it has to be caught here for a clear message.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) *error = "cannot read " + path + ": it is a folder";
        return std::nullopt;
    }
    const std::string limit = std::to_string(maxBytes) + " bytes it may have";
    auto tooLong = [&](const std::string& why) {
        ::close(fd);
        if (error) *error = "cannot read " + path + ": " + why;
        return std::nullopt;
    };
    // A file of exactly maxBytes passes. Pipes and devices report no useful size, so they are left
    // to the check in the loop.
    if (S_ISREG(st.st_mode) && st.st_size > 0 && uint64_t(st.st_size) > maxBytes)
        return tooLong("the file is " + std::to_string(st.st_size) + " bytes long, more than the " + limit);
    std::string out;
    if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before close(), which may change errno.
            int err = errno;
            ::close(fd);
            if (error) *error = "cannot read " + path + ": " + errnoText(err);
            return std::nullopt;
        }
        if (n == 0) break;
        // A device or a file that grows while it is read has no length to check beforehand.
        if (out.size() + size_t(n) > maxBytes) return tooLong("it goes on past the " + limit);
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool Storage::writeFileAtomic(const std::string& path, const std::string& content, std::string* error) {
    return AtomicFile::write(path, content, error);
}

bool Storage::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Storage::removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string Storage::storagePath(const std::string& relative) {
    // Leading slashes are dropped, so "/saves/a" and "saves/a" give the same path.
    size_t start = relative.find_first_not_of('/');
    std::string rel = start == std::string::npos ? std::string() : relative.substr(start);
    std::string full = storageDir() + "/" + rel;
    std::string parent = fs::path(full).parent_path().string();
    makeDirs(parent, nullptr);
    return full;
}

std::optional<std::string> Storage::assetPath(const std::string& relative) {
    if (relative.empty() || relative[0] == '/' || relative.find('\0') != std::string::npos) return std::nullopt;
    // No step up, whichever separator the content used.
    size_t pos = 0;
    // "a/../b" is refused at its second piece, while "a..b" is one piece and passes. After a final
    // separator pos equals size(), and an empty last piece is compared before the loop ends.
    while (pos <= relative.size()) {
        size_t end = relative.find_first_of("/\\", pos);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(pos, end - pos, "..") == 0 && end - pos == 2) return std::nullopt;
        pos = end + 1;
    }
    std::error_code ec;
    fs::path base = fs::weakly_canonical(applicationDir(), ec);
    if (ec) return std::nullopt;
    // weakly_canonical resolves links in the part of the path that exists, so a missing file gets
    // through to a path as well.
    fs::path full = fs::weakly_canonical(base / relative, ec);
    if (ec) return std::nullopt;
    // A link inside the folder must not lead out of it.
    std::string b = base.string();
    std::string f = full.string();
    // The closing slash makes the comparison stop at a folder boundary: with base "/opt/game",
    // "/opt/game2/x" must not match. It also refuses the base folder itself, as for ".".
    if (b.empty() || b.back() != '/') b += '/';
    if (f.compare(0, b.size(), b) != 0) return std::nullopt;
    // The answer is built on the folder as it was set, with links unresolved; the canonical forms
    // serve the check only.
    return (fs::path(applicationDir()) / relative).lexically_normal().string();
}

// Works byte by byte, so one accented UTF-8 letter becomes several '_', and different names can
// end up equal: "a b" and "a.b" both give "a_b".
std::string Storage::safeName(const std::string& name) {
    if (name.empty()) return "_";
    std::string out = name;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!ok) c = '_';
    }
    return out;
}

void Storage::setWriteFaultForTests(WriteFault fault) { AtomicFile::setFaultForTests(std::move(fault)); }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::platform, "Storage", [] { Storage::resetForTests(); });
} // namespace

} // namespace platform
