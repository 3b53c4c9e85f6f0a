#pragma once
#include <string>

namespace platform {

// The outcome of a write the player's data depends on. A failure names the file, the step and
// the cause; its error number is the system's (ENOSPC, EACCES, ...), 0 when none is known.
struct WriteResult {
    enum class Fault { None, NoSpace, NoPermission, Other };

    bool ok = true;
    std::string error;
    int errorNumber = 0;

    static WriteResult success() { return {}; }
    static WriteResult failure(std::string error, int errorNumber = 0);
    // No space (a full disk, a quota, a file-size limit), no permission (a read-only or
    // forbidden folder), or another cause; None for a success.
    Fault fault() const;
    explicit operator bool() const { return ok; }
};

} // namespace platform
