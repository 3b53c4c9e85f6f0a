/*
 * Implements the patcher interface on top of native calls, holding no patching state of its own
 * beyond the ids of its registered callbacks.
 */
#pragma once
#include <string>

#include "qdk/qpatcher/IQPatcher.h"

namespace qdk {

// Ignores the stub switch: every operation reaches the native side.
class QPatcherImplementation : public IQPatcher {
public:
    static inline const std::string PREFIX = "qpatcher_";

    QPatcherImplementation();
    // Not part of IQPatcher, so it can be called only through this concrete type.
    void initialize();
    void setup(const std::string& serverUrl, const std::string& clientFileUrl,
               const std::string& baseAssetsUrl) override;
    void setEventCallback(CallBackTable::Callback callback) override;
    void setProgressCallback(CallBackTable::Callback callback) override;
    void removeEventCallback() override;
    void removeProgressCallback() override;
    bool startPatching() override;
    bool startPatchingWithTableOfContentsURL(const std::string& tableOfContentsUrl) override;
    bool retryPatching() override;
    bool shouldRetryPatching() override;
    void abortPatching() override;
    bool isPaused() override;
    void pausePatching() override;
    void resumePatching() override;
    void purgePatcherFilesMatchingPatterns(const std::vector<std::string>& patterns) override;
    void purgeUnreferencedPatcherFiles() override;
    void canQueueRequests(bool canQueue) override;
    void setConcurrentThreads(int32_t threads) override;

private:
    // Sends PREFIX plus op and reads the answer as a bool; args stays empty for operations without
    // parameters.
    bool ask(const std::string& op, const std::vector<platform::NativeValue>& args = {});

    CallBackTable& callbacks_;
    // Empty until setEventCallback has run; removeEventCallback hands it to the table to name the
    // entry.
    std::string eventCallbackId_;
    std::string progressCallbackId_;
};

} // namespace qdk
