#pragma once
#include <stdexcept>
#include <string>

namespace gameserver {

// A request the server refuses: the answer carries `code` in "error" and goes out with
// `httpStatus`. Thrown before anything is written, so a refused request changes nothing.
class ServiceError : public std::runtime_error {
public:
    ServiceError(int code, int httpStatus, const std::string& message)
        : std::runtime_error(message), code_(code), httpStatus_(httpStatus) {}
    int code() const { return code_; }
    int httpStatus() const { return httpStatus_; }

private:
    int code_;
    int httpStatus_;
};

// The error codes the server answers with: its own table, as a peer keeps one (a test checks
// that they mean what the client's do).
namespace codes {
constexpr int SUCCESS = 0;
constexpr int BAD_FORMAT = 31;
constexpr int ACCESS_DENIED = 50;
constexpr int AUTHORIZATION_REQUIRED = 401;
constexpr int FORBIDDEN = 403;
constexpr int BLOB_NOT_FOUND = 404;
constexpr int VERSION_MISMATCH = 409;
constexpr int PRECONDITION_FAILURE = 412;
constexpr int OUT_OF_RANGE = 416;
constexpr int SERVER_ERROR = 500;

struct Entry {
    const char* name;
    int code;
};
constexpr Entry TABLE[] = {
    {"SUCCESS", SUCCESS},
    {"BAD_FORMAT", BAD_FORMAT},
    {"ACCESS_DENIED", ACCESS_DENIED},
    {"AUTHORIZATION_REQUIRED", AUTHORIZATION_REQUIRED},
    {"FORBIDDEN", FORBIDDEN},
    {"BLOB_NOT_FOUND", BLOB_NOT_FOUND},
    {"VERSION_MISMATCH", VERSION_MISMATCH},
    {"PRECONDITION_FAILURE", PRECONDITION_FAILURE},
    {"OUT_OF_RANGE", OUT_OF_RANGE},
    {"SERVER_ERROR", SERVER_ERROR},
};
} // namespace codes

} // namespace gameserver
