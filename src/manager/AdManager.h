#pragma once
#include <memory>
#include <vector>

#include "platform/EventDispatcher.h"
#include "platform/LivenessToken.h"

namespace pondaro {

class TimerManager;

// Banner and full-screen ads through the SDK's ad module. Started after a login once the
// runtime values name a publisher id; the runtime switch turns ads off, the banner stays away
// while a level is played, and a player who has spent the threshold sees no new ads.
class AdManager {
public:
    static constexpr int RETRY_MS = 3000;
    // The ad system has been started with a publisher id (for the run).
    static inline bool isInit = false;

    AdManager();
    virtual ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    void begin();
    void resume();
    void pause();
    void showAd();
    void hideAd();
    void showInterstitialAd();
    bool adsAllowed() const;
    void startTimerForAd();
    void stopTimerForAd();
    void initAd();
    void initAdSystem();
    void dispose();

    bool enabled() const { return _enabled; }
    bool retrying() const;
    // Full-screen ads asked for (shown or not), for the scene flow's checks.
    int interstitials() const { return interstitials_; }
    bool paused() const { return paused_; }
    static void resetForTests() { isInit = false; }

private:
    void onNetworkChange();
    void onGamePlayStateChange(bool inPlay);

    bool _enabled = true;
    std::shared_ptr<TimerManager> _timer;
    int _timerId = -1;
    bool subscribed_ = false;
    int interstitials_ = 0;
    bool paused_ = false;
    std::vector<std::pair<platform::EventDispatcher*, platform::ListenerToken>> tokens_;
    std::weak_ptr<void> runtimeHeld_;
    platform::LivenessToken alive_;
};

} // namespace pondaro
