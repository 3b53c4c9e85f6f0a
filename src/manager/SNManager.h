#pragma once
#include <optional>
#include <string>

namespace pondaro {

// The social-network manager; created by GlobalValue::init in its place among the managers.
// Its login workflow is filled in with the persistence layer.
class SNManager {
public:
    // "0" no login mode, "1" logged in to the social network, "24" anonymous.
    static constexpr const char* MODE_NONE = "0";
    static constexpr const char* MODE_SN = "1";
    static constexpr const char* MODE_ANONYMOUS = "24";

    SNManager();
    virtual ~SNManager();
    SNManager(const SNManager&) = delete;
    SNManager& operator=(const SNManager&) = delete;

    std::string curMode = MODE_NONE;
    // The session text of the active login; nullopt while no login mode is active.
    std::optional<std::string> getUserSession() const;
    void setUserSession(std::optional<std::string> session) { session_ = std::move(session); }

private:
    std::optional<std::string> session_;
};

} // namespace pondaro
