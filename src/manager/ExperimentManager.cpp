/*
 * Builds a table of experiment variants from a JSON list and answers lookups by name.
 */
#include "manager/ExperimentManager.h"

#include <nlohmann/json.hpp>

namespace pondaro {

ExperimentManager::ExperimentManager(const nlohmann::json& list) {
    // Anything but an array leaves the table empty, so getVariant answers 0 for every name until
    // setVariant adds one.
    if (!list.is_array()) return;
    for (const auto& e : list) {
        // An element without a name matches no experiment.
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
        auto experiment = std::make_shared<const Experiment>(Experiment::loadObject(e));
        m_experiments[experiment->name()] = experiment;
    }
}

std::shared_ptr<const Experiment> ExperimentManager::getExperiment(const std::string& name) const {
    auto it = m_experiments.find(name);
    return it == m_experiments.end() ? nullptr : it->second;
}

int ExperimentManager::getVariant(const std::string& name) const {
    auto e = getExperiment(name);
    return e ? e->variant() : 0;
}

void ExperimentManager::setVariant(const std::string& name, int variant) {
    // Replaces the entry with a new object, so a pointer handed out earlier keeps its old variant.
    m_experiments[name] = std::make_shared<const Experiment>(name, variant);
}

} // namespace pondaro
