#pragma once
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/classes/Experiment.h"

namespace pondaro {

// The player's experiment variants of the latest login reply, by name.
class ExperimentManager {
public:
    ExperimentManager() = default;
    // One entry per element with a name; a later element of the same name replaces the earlier.
    explicit ExperimentManager(const nlohmann::json& experimentArray);
    // Null when there is no experiment of that name.
    std::shared_ptr<const Experiment> getExperiment(const std::string& name) const;
    // 0 when the player is not in it.
    int getVariant(const std::string& name) const;
    const std::map<std::string, std::shared_ptr<const Experiment>>& experiments() const { return m_experiments; }
    void setVariant(const std::string& name, int variant);

private:
    std::map<std::string, std::shared_ptr<const Experiment>> m_experiments;
};

} // namespace pondaro
