#pragma once
#include <stdexcept>
#include <string>

namespace dorvak {

// Raised when an operation cannot be made at all (no session token, a token without flags).
class DorvakError : public std::runtime_error {
public:
    explicit DorvakError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace dorvak
