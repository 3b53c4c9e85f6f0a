/*
 * Declares the concrete install tracker behind IInstallTracker, with a name prefix and a reference
 * to a callback table as its only data. The interface covers the setters and the send methods,
 * while initialize() belongs to this class alone, so the code that creates the tracker has to call
 * it through the concrete type.
 */
#pragma once
#include "qdk/CallBackTable.h"
#include "qdk/installtracker/IInstallTracker.h"

namespace qdk {

// Every operation is sent, stubs or not.
class InstallTrackerImplementation : public IInstallTracker {
public:
    static inline const std::string PREFIX = "installtracker_";

    InstallTrackerImplementation();
    void initialize();
    void setupWithGameID(const std::string& gameId) override;
    void setUserQID(const std::string& qid) override;
    void setServer(int32_t serverType) override;
    void setCreative(const std::string& creative) override;
    void setSource(const std::string& source) override;
    void setAffiliate(const std::string& affiliate) override;
    void setAppVersion(const std::string& version) override;
    void sendAppFirstLaunchRequest() override;
    void sendAdClickRequestForGameId(int32_t gameId) override;
    void sendAdClickRequestForGameUrl(const std::string& targetUrl) override;
    void sendFTUECompletedRequest(const std::string& networkUserId, int32_t networkId) override;
    void sendConfirmDownloadRequest() override;

private:
    // A reference, so the constructor must bind it and the table has to outlive this object.
    CallBackTable& callbacks_;
};

} // namespace qdk
