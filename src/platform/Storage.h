#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Where the game's files live. Assets are read-only under the application directory; what
// the game writes goes under the storage directory.
class Storage {
public:
    static const std::string& applicationDir();
    static void setApplicationDir(const std::string& dir);
    // --data-dir, else $XDG_DATA_HOME/pondaro, else ~/.local/share/pondaro. Created on demand.
    static const std::string& storageDir();
    static void setStorageDir(const std::string& dir);
    static void resetForTests(); // a fresh temporary storage directory

    // Files beyond this many bytes are refused by their length, before anything is read: a huge
    // file in place of a data, asset or save file costs nothing. Readers of larger files say so.
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;
    // Whole-file read; nullopt (and error set) when it cannot be read or is longer than
    // `maxBytes` (checked before reading, and again while reading what has no length).
    static std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                               uint64_t maxBytes = kMaxFileBytes);
    // Through AtomicFile: a crash or a full disk leaves either the old file or the new one.
    static bool writeFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
    static bool exists(const std::string& path);
    static bool removeFile(const std::string& path);
    // Joins under the storage directory, creating parent folders.
    static std::string storagePath(const std::string& relative);
    // Resolves an asset path: relative, no "..", inside the application directory; else nullopt.
    static std::optional<std::string> assetPath(const std::string& relative);
    // Reduces a name from outside to [A-Za-z0-9_-] (others become '_'); empty becomes "_".
    static std::string safeName(const std::string& name);

    // Test hook for the atomic writes, see AtomicFile::setFaultForTests.
    using WriteFault = std::function<bool(const std::string& step, const std::string& path)>;
    static void setWriteFaultForTests(WriteFault fault);
};

} // namespace platform
