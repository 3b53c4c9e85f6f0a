/*
 * Builds failed write results and sorts their system error numbers into the few causes a caller
 * can tell apart; an unknown cause, number 0, falls to Other.
 */
#include "platform/WriteResult.h"

#include <cerrno>

namespace platform {

WriteResult WriteResult::failure(std::string error, int errorNumber) {
    WriteResult r;
    r.ok = false;
    r.error = std::move(error);
    r.errorNumber = errorNumber;
    return r;
}

WriteResult::Fault WriteResult::fault() const {
    if (ok) return Fault::None;
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Fault::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS: return Fault::NoPermission;
    default: return Fault::Other;
    }
}

} // namespace platform
