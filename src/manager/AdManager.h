#pragma once

namespace pondaro {

// Created by GlobalValue::init in its place among the managers; its behaviour is filled in with
// its own subsystem.
class AdManager {
public:
    AdManager();
    virtual ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // Nothing while the advertising module is not initialised.
    void showInterstitialAd();
    void pause();
    void resume();
    int interstitials() const { return interstitials_; }
    bool paused() const { return paused_; }

private:
    int interstitials_ = 0;
    bool paused_ = false;
};

} // namespace pondaro
