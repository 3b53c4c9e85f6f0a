#pragma once
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace pondaro {

// The rate-this-app prompt after a won level 5 or 9: "later" holds it back a day for that
// level (kept in the settings file), "rate" and "never" end it for the run.
class RateNowManager {
public:
    // The application's id the store page is found by.
    static inline const std::string APPLICATION_ID = "com.quarn.pondaro";
    static inline const std::string CANCEL_KEY_PREFIX = "cancel_rateNow_";
    static constexpr double HOLD_MS = 86400000;

    RateNowManager();
    virtual ~RateNowManager();
    RateNowManager(const RateNowManager&) = delete;
    RateNowManager& operator=(const RateNowManager&) = delete;

    // The level scene, at a level's end (it sets hasPassSpecialLevel first).
    void shouldShowRateNow(bool win);
    void initAndroidRateNow();
    void dispose();

    // The level number whose win showed the prompt last ("" before any).
    const std::string& promptLevel() const { return promptLevel_; }
    // Prompts shown in this run.
    int prompts() const { return prompts_; }

private:
    void showRateNow();
    void onAnswer(const std::string& code);
    static std::string selectedLevelNumber();

    std::string title_, message_, rate_, later_, never_;
    bool _isFirstShow = true;
    std::string promptLevel_;
    int prompts_ = 0;
    platform::EventDispatcher* context_ = nullptr;
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
