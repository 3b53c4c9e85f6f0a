/*
 * Gives the error codes as constants to compare with and as a table of names to walk through. The
 * table takes its numbers from the constants, but nothing ties the two lists together: a constant
 * added without a row compiles and is simply absent for whoever walks the table.
 */
#pragma once
#include <cstdint>

namespace dorvak {

// Codes of the member "error" of every answer envelope and every status record.
struct ErrorCodes {
    // Auth::refresh tests for success with a literal 0, so this value cannot change alone.
    static constexpr int32_t SUCCESS = 0;
    static constexpr int32_t UNKNOWN = 1;
    static constexpr int32_t IO_ERROR = 30;
    static constexpr int32_t BAD_FORMAT = 31;
    static constexpr int32_t ACCESS_DENIED = 50;
    static constexpr int32_t DOES_NOT_EXIST = 101;
    static constexpr int32_t AUTHORIZATION_REQUIRED = 401;
    static constexpr int32_t FORBIDDEN = 403;
    static constexpr int32_t BLOB_NOT_FOUND = 404;
    static constexpr int32_t VERSION_MISMATCH = 409;
    static constexpr int32_t PRECONDITION_FAILURE = 412;
    static constexpr int32_t OUT_OF_RANGE = 416;
    static constexpr int32_t SERVER_ERROR = 500;
    static constexpr int32_t CLIENT_MISMATCH = 600;

    // Every code by name, for checking that a peer speaks the same table.
    struct Entry {
        const char* name;
        int32_t code;
    };
    // A row repeats the constant's name as text, so renaming a constant means editing both halves
    // of its row.
    static constexpr Entry TABLE[] = {
        {"SUCCESS", SUCCESS},
        {"UNKNOWN", UNKNOWN},
        {"IO_ERROR", IO_ERROR},
        {"BAD_FORMAT", BAD_FORMAT},
        {"ACCESS_DENIED", ACCESS_DENIED},
        {"DOES_NOT_EXIST", DOES_NOT_EXIST},
        {"AUTHORIZATION_REQUIRED", AUTHORIZATION_REQUIRED},
        {"FORBIDDEN", FORBIDDEN},
        {"BLOB_NOT_FOUND", BLOB_NOT_FOUND},
        {"VERSION_MISMATCH", VERSION_MISMATCH},
        {"PRECONDITION_FAILURE", PRECONDITION_FAILURE},
        {"OUT_OF_RANGE", OUT_OF_RANGE},
        {"SERVER_ERROR", SERVER_ERROR},
        {"CLIENT_MISMATCH", CLIENT_MISMATCH},
    };
};

} // namespace dorvak
