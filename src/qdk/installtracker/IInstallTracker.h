/*
 * The interface for reporting where an install came from. Setters supply the details and the send
 * methods issue requests. As each returns void and takes no callback, a caller can't learn here
 * whether a request succeeded.
 */
#pragma once
#include <cstdint>
#include <string>

namespace qdk {

// Install attribution on the native side; every request is fire-and-forget.
class IInstallTracker {
public:
    virtual ~IInstallTracker() = default;
    virtual void setupWithGameID(const std::string& gameId) = 0;
    virtual void setUserQID(const std::string& qid) = 0;
    virtual void setServer(int32_t serverType) = 0;
    virtual void setCreative(const std::string& creative) = 0;
    virtual void setSource(const std::string& source) = 0;
    virtual void setAffiliate(const std::string& affiliate) = 0;
    virtual void setAppVersion(const std::string& version) = 0;
    virtual void sendAppFirstLaunchRequest() = 0;
    // Takes the game id as a number, whereas setupWithGameID takes one as text.
    virtual void sendAdClickRequestForGameId(int32_t gameId) = 0;
    virtual void sendAdClickRequestForGameUrl(const std::string& targetUrl) = 0;
    virtual void sendFTUECompletedRequest(const std::string& networkUserId, int32_t networkId) = 0;
    virtual void sendConfirmDownloadRequest() = 0;
};

} // namespace qdk
