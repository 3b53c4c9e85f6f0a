/*
 * The interface for running experiments: set the identity, optionally prefetch by name, then ask
 * for variants or log goals. Methods that produce an answer deliver it through a callback and
 * return void, so callers can't use a result on the next line.
 */
#pragma once
#include <string>
#include <vector>

#include "qdk/CallBackTable.h"

namespace qdk {

// The publisher's A/B experiments. The game takes its variants from the login reply instead.
class IExperiment {
public:
    virtual ~IExperiment() = default;
    virtual void setSnID(const std::string& networkId) = 0;
    virtual void setClientID(const std::string& clientId) = 0;
    virtual void prefetch(const std::vector<std::string>& experimentNames) = 0;
    // Unlike logAndGet, this lets the caller ask to bypass the cache. The variants are one text,
    // not a list as in prefetch.
    virtual void getExperiment(const std::string& experiment, const std::string& variants, const std::string& version,
                               bool ignoreCache, CallBackTable::Callback callback) = 0;
    virtual void logAndGet(const std::string& experiment, const std::string& variants, const std::string& version,
                           CallBackTable::Callback callback) = 0;
    virtual void exists(const std::string& experiment, CallBackTable::Callback callback) = 0;
    // The value is text, so a numeric goal must be formatted by the caller.
    virtual void logGoal(const std::string& experiment, const std::string& goal, const std::string& value,
                         CallBackTable::Callback callback) = 0;
    virtual void getMetadata(const std::string& experiment, CallBackTable::Callback callback) = 0;
    virtual void getDate(const std::string& experiment, const std::string& dateType,
                         CallBackTable::Callback callback) = 0;
};

} // namespace qdk
