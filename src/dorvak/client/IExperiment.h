/*
 * Interface for listing experiments and looking up their variants by name. Dorvak::experiments()
 * answers null, so callers must check the pointer before using it.
 */
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dorvak {

// Not provided by this client.
class IExperiment {
public:
    virtual ~IExperiment() = default;
    virtual bool init() = 0;
    virtual nlohmann::ordered_json getExperimentArray() = 0;
    virtual int32_t getExperimentVariant(const std::string& experiment) = 0;
    virtual int32_t getNumVariants(const std::string& experiment) = 0;
    virtual nlohmann::ordered_json getListOfExperiments() = 0;
};

} // namespace dorvak
