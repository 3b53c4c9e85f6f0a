#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Whole-file writes that land complete or not at all: the bytes go to a temporary file beside
// the target (every write and the close checked), the file is synced, renamed over the target
// and the folder synced (unless Options::sync says not to). On any failure the temporary file
// is removed, the old target is left as it was, the error names the path, the step and the
// cause, and errno holds the cause.
class AtomicFile {
public:
    struct Options {
        // Permission bits of a new file; negative keeps those of the file being replaced (or
        // 0666 less the umask when there is none).
        int mode = -1;
        // Fail with "exists" instead of replacing a file that is already there (key files that
        // two processes may race to create).
        bool createOnly = false;
        // Create missing parent folders.
        bool makeFolders = true;
        // Wait for the device (file and folder synced). Without it the file is still replaced
        // whole: a crash of the game leaves the old file or the new one, a power cut may leave
        // the old one. For logs and caches written from the frame, where a sync stalls it.
        bool sync = true;
    };

    static bool write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    static bool write(const std::string& path, std::string_view bytes, const Options& options, std::string* error);

    // Test hook: asked before each step ("write", "sync", "close", "rename", "sync folder") with
    // the target path; answering true makes that step fail as a full disk or a crash would.
    using Fault = std::function<bool(const std::string& step, const std::string& path)>;
    static void setFaultForTests(Fault fault);
    static void resetForTests() { setFaultForTests(nullptr); }
};

} // namespace platform
