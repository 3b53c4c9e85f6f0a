#pragma once
#include <map>
#include <optional>
#include <string>

namespace gameserver {

// Fields of an application/x-www-form-urlencoded body. A field given twice keeps its first value.
class FormFields {
public:
    static FormFields parse(const std::string& body);

    bool has(const std::string& name) const { return fields_.count(name) != 0; }
    std::optional<std::string> get(const std::string& name) const;
    std::string value(const std::string& name, const std::string& fallback = "") const;

    static std::string decode(const std::string& text);

private:
    std::map<std::string, std::string> fields_;
};

} // namespace gameserver
