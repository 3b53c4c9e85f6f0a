#pragma once
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace pondaro {

// The player's experiment variants, made from the login reply's list of {"name", "variant"}.
class ExperimentManager {
public:
    ExperimentManager() = default;
    explicit ExperimentManager(const nlohmann::json& list);
    // 0 when the player has no variant of that experiment.
    int getVariant(const std::string& name) const;
    void setVariant(const std::string& name, int variant) { variants_[name] = variant; }

private:
    std::map<std::string, int> variants_;
};

} // namespace pondaro
