#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pondaro {

// One message-of-the-day record of the server's messaging list.
class MobileMessage {
public:
    static constexpr const char* TYPE_BLOCKING = "blocking";

    void initialize(const nlohmann::json& record) { record_ = record; }
    const nlohmann::json& record() const { return record_; }

    std::string id() const;
    // On when the text reads "true" in any letter case; anything else is off.
    bool enabled() const;
    std::string clientMin() const;
    std::string clientMax() const;
    // Unix seconds; nullopt-like NaN when missing.
    double start() const;
    double end() const;
    std::string type() const;
    std::string title() const;
    std::string body() const;
    std::vector<std::string> buttonLabels() const;
    std::vector<std::string> buttonActions() const;
    // -1 (no limit) when absent or empty; 0 (never) for a text that is no number.
    int repeat() const;

private:
    std::string text(const char* key) const;
    std::vector<std::string> texts(const char* key) const;
    nlohmann::json record_ = nlohmann::json::object();
};

} // namespace pondaro
