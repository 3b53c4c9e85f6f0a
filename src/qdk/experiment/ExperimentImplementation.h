/*
 * Declares the native-backed experiments. The public methods fall into plain sends and requests
 * with a callback, and the latter share one private helper that keeps naming and argument order
 * the same for them.
 */
#pragma once
#include "qdk/experiment/IExperiment.h"

namespace qdk {

// Sent whatever the stub switch says; callback ids come last.
class ExperimentImplementation : public IExperiment {
public:
    static inline const std::string PREFIX = "experiment_";

    ExperimentImplementation();
    // Missing from IExperiment, so it has to be called on the concrete type by whoever sets the
    // module up.
    void initialize();
    void setSnID(const std::string& networkId) override;
    void setClientID(const std::string& clientId) override;
    void prefetch(const std::vector<std::string>& experimentNames) override;
    void getExperiment(const std::string& experiment, const std::string& variants, const std::string& version,
                       bool ignoreCache, CallBackTable::Callback callback) override;
    void logAndGet(const std::string& experiment, const std::string& variants, const std::string& version,
                   CallBackTable::Callback callback) override;
    void exists(const std::string& experiment, CallBackTable::Callback callback) override;
    void logGoal(const std::string& experiment, const std::string& goal, const std::string& value,
                 CallBackTable::Callback callback) override;
    void getMetadata(const std::string& experiment, CallBackTable::Callback callback) override;
    void getDate(const std::string& experiment, const std::string& dateType, CallBackTable::Callback callback) override;

private:
    // Pass op without the prefix, which is added inside. Leave the id out of args too, because the
    // helper appends it.
    void withCallback(const std::string& op, CallBackTable::Callback callback, std::vector<platform::NativeValue> args);

    // Refers to the process-wide table, which this object does not own and must not outlive.
    CallBackTable& callbacks_;
};

} // namespace qdk
