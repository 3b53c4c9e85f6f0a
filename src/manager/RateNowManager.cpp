/*
 * Asks the player to rate the app through the Android rate box and acts on the answer. The
 * constructor loads the button texts and registers one listener per answer code, and a won special
 * level later opens the prompt unless a stored "later" still holds for the selected level. Answers
 * come back as events to onAnswer, which sets the global flags or stores the time of the refusal.
 * The level number noted at the prompt ties that stored time to the right level.
 */
#include "manager/RateNowManager.h"

#include "extension/AndroidRateBox.h"
#include "extension/AndroidRateBoxEvent.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/ConfigManager.h"
#include "manager/GlobalValue.h"
#include "manager/MenuSession.h"
#include "manager/StatsTrackingManager.h"
#include "objects/LevelObject.h"
#include "pellix/Pellix.h"
#include "pellix/define/Device.h"
#include "platform/MainLoop.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<RateNowManager>();
    return logger;
}

double nowMs() { return double(platform::MainLoop::instance().clock().wallMs()); }

bool isAndroid() {
    auto* root = pellix::Pellix::current();
    return root && root->osKind == pellix::Device::ANDROID;
}
} // namespace

// The texts are looked up once, so a later language change does not reach them. The showRateNow()
// call here opens no prompt: the first call only registers the listeners and clears _isFirstShow.
RateNowManager::RateNowManager() {
    title_ = GlobalValue::locString("$rate_now_title");
    message_ = GlobalValue::locString("$rate_now_message");
    rate_ = GlobalValue::locString("$rate_now");
    later_ = GlobalValue::locString("$rate_later");
    never_ = GlobalValue::locString("$rate_never");
    showRateNow();
}

RateNowManager::~RateNowManager() { dispose(); }

void RateNowManager::dispose() {
    // Tokens are handed back only while the rate box still has the context they came from. If it
    // has been replaced, the old pointer is not touched and the tokens are just dropped.
    if (context_ && context_ == AndroidRateBox::context())
        for (auto& t : tokens_) context_->removeEventListener(t);
    tokens_.clear();
    context_ = nullptr;
}

void RateNowManager::initAndroidRateNow() {
    // Dropping earlier listeners first keeps a second call from answering each event twice.
    dispose();
    AndroidRateBox::initRateBox();
    context_ = AndroidRateBox::context();
    if (!context_) return;
    for (const std::string* code : {&AndroidRateBoxEvent::RATE_SELECTED, &AndroidRateBoxEvent::LATER_SELECTED,
                                    &AndroidRateBoxEvent::NEVER_SELECTED, &AndroidRateBoxEvent::NETWORK_UNAVAILABLE,
                                    &AndroidRateBoxEvent::PROMPT_DISPLAYED}) {
        // The code is copied so that each listener holds its own string.
        const std::string c = *code;
        tokens_.push_back(context_->addEventListener(c, [this, c](platform::Event&) { onAnswer(c); }));
    }
}

void RateNowManager::shouldShowRateNow(bool win) {
    if (win && GlobalValue::hasPassSpecialLevel) showRateNow();
}

std::string RateNowManager::selectedLevelNumber() {
    const auto& level = MenuSession::get().selectLevelObj;
    if (!level) return "";
    // Cuts the first six characters, so "level_12" gives "12"; a name of six characters or fewer
    // gives "".
    return level->name.size() > 6 ? level->name.substr(6) : std::string();
}

void RateNowManager::showRateNow() {
    if (_isFirstShow) {
        initAndroidRateNow();
        _isFirstShow = false;
        return;
    }
    const std::string n = selectedLevelNumber();
    auto& config = GlobalValue::configManager;
    // Epoch milliseconds need more than 32 bits.
    const double cancelled = config ? config->getNumber(ConfigManager::REGISTER_FILE, CANCEL_KEY_PREFIX + n, 0) : 0;
    // Zero means no "later" is stored. With one stored at 1000000, the prompt stays back up to and
    // including 87400000 and opens from 87400001. A clock set back makes the difference negative,
    // which also holds it.
    if (cancelled != 0 && !(nowMs() - cancelled > HOLD_MS)) return;
    // "Later" belongs to the level whose win asked, whatever is selected when the answer comes.
    promptLevel_ = n;
    ++prompts_;
    const std::string appId = GlobalValue::appId.empty() ? APPLICATION_ID : GlobalValue::appId;
    AndroidRateBox::showRatingPrompt(appId, title_, message_, rate_, later_, never_);
}

void RateNowManager::onAnswer(const std::string& code) {
    if (code == AndroidRateBoxEvent::RATE_SELECTED) {
        log()->debug("User did rate!");
        GlobalValue::hasRated = true;
        StatsTrackingManager::milestone(StatsTrackingManager::MILESTONE_APP_RATING, double(TimerManager::now()));
    } else if (code == AndroidRateBoxEvent::LATER_SELECTED) {
        log()->debug("user declined to rate.");
        // Where nothing is stored, no new hold begins and the next special win can ask again.
        if (isAndroid() && GlobalValue::configManager)
            GlobalValue::configManager->setNumber(ConfigManager::REGISTER_FILE, CANCEL_KEY_PREFIX + promptLevel_,
                                                  nowMs());
    } else if (code == AndroidRateBoxEvent::NEVER_SELECTED) {
        log()->debug("user will never rate!");
        GlobalValue::isNeverRate = true;
    } else if (code == AndroidRateBoxEvent::NETWORK_UNAVAILABLE) {
        log()->error("Prompt could not be shown (internet connection?)");
    } else if (code == AndroidRateBoxEvent::PROMPT_DISPLAYED) {
        log()->debug("Prompt is showing");
    }
}

} // namespace pondaro
