/*
 * Sets out the calls that configure, run, pause and clean up asset patching, with a virtual
 * destructor so an implementation can be deleted through it.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qdk/CallBackTable.h"

namespace qdk {

// The publisher's asset patcher on the native side. The game calls none of it.
class IQPatcher {
public:
    virtual ~IQPatcher() = default;
    virtual void setup(const std::string& serverUrl, const std::string& clientFileUrl,
                       const std::string& baseAssetsUrl) = 0;
    // Persistent until the matching remove.
    virtual void setEventCallback(CallBackTable::Callback callback) = 0;
    virtual void setProgressCallback(CallBackTable::Callback callback) = 0;
    virtual void removeEventCallback() = 0;
    virtual void removeProgressCallback() = 0;
    // The bool is the native side's immediate answer read as a truth value, so an absent answer
    // counts as false.
    virtual bool startPatching() = 0;
    virtual bool startPatchingWithTableOfContentsURL(const std::string& tableOfContentsUrl) = 0;
    virtual bool retryPatching() = 0;
    virtual bool shouldRetryPatching() = 0;
    virtual void abortPatching() = 0;
    virtual bool isPaused() = 0;
    virtual void pausePatching() = 0;
    virtual void resumePatching() = 0;
    // The patterns travel as one list; how a pattern is matched is left to the native side.
    virtual void purgePatcherFilesMatchingPatterns(const std::vector<std::string>& patterns) = 0;
    virtual void purgeUnreferencedPatcherFiles() = 0;
    virtual void canQueueRequests(bool canQueue) = 0;
    virtual void setConcurrentThreads(int32_t threads) = 0;
};

} // namespace qdk
