#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gameserver {

// The delta queries the client sends are never run as SQL: the server knows the three query
// texts the client writes and turns each into its own parameterised statement.
class DeltaQuery {
public:
    enum class Kind { All, OfType, OfTypes };
    static constexpr size_t MAX_TYPES = 32;

    // Throws ServiceError (BAD_FORMAT) for any other query or a missing parameter.
    static DeltaQuery fromBody(const nlohmann::ordered_json& body);

    // Lower case, runs of blanks made one, none at the ends.
    static std::string normalise(const std::string& text);

    Kind kind() const { return kind_; }
    const std::vector<std::string>& types() const { return types_; }

private:
    Kind kind_ = Kind::All;
    std::vector<std::string> types_;
};

} // namespace gameserver
