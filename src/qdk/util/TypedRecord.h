#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qdk {

// A record with declared fields that travels to the native side as JSON: every field, in field
// order, an unset one as its default (null for texts, records and reals, 0, false).
class TypedRecord {
public:
    class Fields {
    public:
        Fields& text(const std::string& name, const std::optional<std::string>& value);
        Fields& integer(const std::string& name, int32_t value);
        Fields& real(const std::string& name, const std::optional<double>& value);
        Fields& boolean(const std::string& name, bool value);
        Fields& record(const std::string& name, const std::optional<nlohmann::ordered_json>& value);
        const nlohmann::ordered_json& json() const { return json_; }

    private:
        nlohmann::ordered_json json_ = nlohmann::ordered_json::object();
    };

    virtual ~TypedRecord() = default;
    virtual void writeFields(Fields& out) const = 0;
};

} // namespace qdk
