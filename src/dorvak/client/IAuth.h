#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dorvak {

class IAuth {
public:
    virtual ~IAuth() = default;
    virtual bool init() = 0;
    virtual const std::optional<std::string>& Authorization() const = 0;
    // Stores the token and starts its refresh timer. Setting none throws (after storing it).
    virtual void setAuthorization(std::optional<std::string> token) = 0;
    // These throw DorvakError when no token is set.
    virtual std::string Qid() const = 0;
    virtual std::string Signature() const = 0;
    virtual int64_t Expires() const = 0; // epoch milliseconds
    // Also throws when the flags field does not decode to at least four bytes.
    virtual nlohmann::ordered_json Flags() const = 0;
};

} // namespace dorvak
