/*
 * Starts the ad module once the runtime values are there, then shows or hides the banner as play,
 * network and spending change. begin only sets a repeating timer; its callback initAd tries
 * initAdSystem and, the first time, subscribes to the events that later lead back to initAdSystem,
 * pause and resume. isInit is static and shared by the whole run, while the enabled, paused and
 * timer state belongs to the object.
 */
#include "manager/AdManager.h"

#include <nlohmann/json.hpp>

#include "engine/GlobalEngine.h"
#include "engine/classes/mobile/runtime/RuntimeManager.h"
#include "kit/TimerManager.h"
#include "logging/Logger.h"
#include "manager/GlobalValue.h"
#include "manager/PlayerProManager.h"
#include "platform/ResetList.h"
#include "platform/Text.h"
#include "qdk/Qdk.h"
#include "qdk/adnet/IAdNet.h"
#include "qdk/managers/NetworkManager.h"

namespace pondaro {

namespace {
const std::shared_ptr<qdk::LogLogger>& log() {
    static const auto logger = qdk::Logger::getLogger<AdManager>();
    return logger;
}

// Null until Qdk is initialised, so each caller tests the result before using it.
std::shared_ptr<qdk::IAdNet> module() {
    if (!qdk::Qdk::initialized()) return nullptr;
    return qdk::Qdk::adnet();
}

// Gives nothing before the runtime values have arrived; callers then treat the key as unset.
std::optional<std::string> runtimeText(const std::string& key) {
    if (!RuntimeManager::isInitialized()) return std::nullopt;
    return RuntimeManager::instance().getRawValueAsString(key);
}
} // namespace

AdManager::AdManager() = default;
AdManager::~AdManager() { dispose(); }

// The timer callback holds a bare this with no liveness watch, so it is removed first. tokens_
// keeps raw dispatcher pointers, which must still be valid here.
void AdManager::dispose() {
    stopTimerForAd();
    for (auto& [target, token] : tokens_) target->removeEventListener(token);
    tokens_.clear();
    if (_timer) _timer->dispose();
    _timer.reset();
    alive_.renew();
}

// Strictly below the threshold: with 10 set, 9.99 spent still allows ads and 10 does not.
bool AdManager::adsAllowed() const {
    return _enabled && GlobalValue::consumingMoney < GlobalValue::thresholdForHidingAd;
}

bool AdManager::retrying() const { return _timer && _timerId != -1 && _timer->hasCallBack(_timerId); }

void AdManager::begin() {
    if (adsAllowed()) startTimerForAd();
}

// The pause mark goes even when ads are not allowed. Before the system has started this goes back
// to the timer; afterwards it asks for the banner at once.
void AdManager::resume() {
    paused_ = false;
    if (!adsAllowed()) return;
    if (!isInit)
        begin();
    else
        showAd();
}

void AdManager::pause() {
    paused_ = true;
    stopTimerForAd();
    hideAd();
}

void AdManager::showAd() {
    if (!isInit || GlobalEngine::disableNetwork()) return;
    // A runtime event can lead here in the middle of a level, so play is checked here as well as
    // through pause.
    if (GlobalValue::playerProManager && GlobalValue::playerProManager->inGamePlay()) return;
    if (auto sdk = module()) sdk->showAdView();
}

void AdManager::hideAd() {
    if (!isInit) return;
    if (auto sdk = module()) sdk->hideAdView();
}

void AdManager::showInterstitialAd() {
    ++interstitials_;
    if (!isInit) return;
    if (auto sdk = module()) sdk->showFullScreenAdView();
}

void AdManager::startTimerForAd() {
    if (!_timer) _timer = std::make_shared<TimerManager>();
    _timer->start();
    // One retry at a time: a second begin does not double the cadence.
    if (retrying()) return;
    _timerId = _timer->addCallBack([this](int64_t) { initAd(); }, RETRY_MS, true, false);
}

void AdManager::stopTimerForAd() {
    if (_timer && _timerId != -1) _timer->removeCallBack(_timerId);
    // retrying reads -1 as no timer, and a second call finds nothing to remove.
    _timerId = -1;
}

void AdManager::initAd() {
    if (isInit) return;
    // Success here does not end the method: the listeners below are still needed for later runtime
    // values and for network or play changes.
    if (RuntimeManager::isInitialized()) initAdSystem();
    // The retry runs every 3 s: the listeners go on once, however often it comes here.
    if (subscribed_) return;
    subscribed_ = true;
    auto alive = alive_.watch();
    auto& runtime = RuntimeManager::instance();
    tokens_.emplace_back(&runtime,
                         runtime.addEventListener(RuntimeManager::INITIALIZED, [this, alive](platform::Event&) {
                             if (alive) initAdSystem();
                         }));
    auto& net = qdk::NetworkManager::instance();
    tokens_.emplace_back(&net,
                         net.addEventListener(qdk::NetworkManager::NETWORK_ENABLED, [this, alive](platform::Event&) {
                             if (alive) onNetworkChange();
                         }));
    if (auto& ppm = GlobalValue::playerProManager) {
        tokens_.emplace_back(ppm.get(),
                             ppm->addEventListener(PlayerProManager::IN_GAME_PLAY, [this, alive](platform::Event& e) {
                                 if (!alive) return;
                                 // A payload that is missing, no object or without a boolean
                                 // "inPlay" counts as not playing, so the banner may come back.
                                 bool inPlay = false;
                                 if (auto* d = e.dataAs<nlohmann::json>();
                                     d && d->is_object() && d->contains("inPlay") && (*d)["inPlay"].is_boolean())
                                     inPlay = (*d)["inPlay"].get<bool>();
                                 onGamePlayStateChange(inPlay);
                             }));
    }
}

void AdManager::initAdSystem() {
    log()->debug("Initializing the Ad system.");
    const auto toggle = runtimeText("MOBILE_ADNET_ENABLE_ANDROID");
    // Polling stops whatever the values say. After a missing publisher id the next attempt comes
    // from INITIALIZED or from resume.
    stopTimerForAd();
    if (toggle) {
        const std::string t = platform::text::toLower(*toggle);
        // Letter case does not matter: "No" and "FALSE" switch ads off, while "0" or an absent
        // value leaves them on.
        if (t == "no" || t == "false") {
            // Only a running, enabled system is paused, so a repeated "no" does not hide the
            // banner again.
            if (isInit && _enabled) pause();
            _enabled = false;
            return;
        }
    }
    _enabled = true;
    const bool kindle = GlobalValue::isKindle;
    const auto pubId = runtimeText(kindle ? "MOBILE_ADNET_AMAZON_PUB_ID" : "MOBILE_ADNET_ANDROID_PUB_ID");
    const auto bannerId = runtimeText(kindle ? "MOBILE_ADNET_AMAZON_BANNER_ID" : "MOBILE_ADNET_ANDROID_BANNER_ID");
    const auto fullId =
        runtimeText(kindle ? "MOBILE_ADNET_AMAZON_INTERSTITIAL_ID" : "MOBILE_ADNET_ANDROID_INTERSTITIAL_ID");
    if (!pubId || pubId->empty()) {
        log()->error("No pubId");
        return;
    }
    // Set before showAd, which returns at once while this is false.
    isInit = true;
    // A zone falls back to its default only when its key is absent; an empty text is passed on as
    // it is.
    if (auto sdk = module())
        sdk->startWithApplicationIds(*pubId, bannerId.value_or(qdk::IAdNet::DEFAULT_BANNER_ZONE_ID),
                                     fullId.value_or(qdk::IAdNet::DEFAULT_INTERSTITIAL_ZONE_ID));
    showAd();
}

void AdManager::onNetworkChange() { resume(); }

void AdManager::onGamePlayStateChange(bool inPlay) {
    log()->debug(std::string("onGamePlayStateChange: ") + (inPlay ? "true" : "false"));
    if (inPlay)
        pause();
    else
        resume();
}

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "AdManager", [] { AdManager::resetForTests(); });
} // namespace

} // namespace pondaro
