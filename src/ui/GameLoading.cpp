/*
 * Shows the loading screen and eases its bar toward the last reported percentage.
 * updateProgressBar only stores the target and starts a repeating timer; tick then moves the shown
 * value closer until both match, and the tick after that stops the timer. toTop picks a new tip,
 * independently of the bar.
 */
#include "ui/GameLoading.h"

#include <algorithm>

#include "manager/GlobalValue.h"
#include "manager/SNManager.h"
#include "pellix/display/VffClip.h"
#include "platform/MainLoop.h"
#include "platform/Random.h"
#include "ui/CommonScreen.h"

namespace pondaro {

GameLoading::GameLoading(std::shared_ptr<pellix::VffResource> pack, std::string uiName)
    : BaseUI(std::move(pack), std::move(uiName)) {}

GameLoading::~GameLoading() { stopTimer(); }

void GameLoading::init() {
    _comps = {"loading", "Board", "loading_bar_mc"};
    BaseUI::init();
    setPartText(component("loading").get(), GlobalValue::locString("$loading") + "...");
    if (auto board = componentAs<pellix::VffClip>("Board")) {
        setPartText(board->getProperty("title_setting").get(), GlobalValue::locString("$GAME TIP"));
        GlobalValue::adjustSizeAndPositionAgainstTop(*board);
    }
    if (auto* common = CommonScreen::current())
        if (auto logo = common->monkeyLogo()) addChild(logo);
    showBar();
}

int GameLoading::drawTip(const std::string& mode) {
    int n = 0;
    do {
        // A fraction of 0.5 gives 1 + int(9.0) = 10. In MODE_SN a draw of 3 is thrown away and
        // drawn again.
        n = 1 + int(platform::Random::nextDouble("meta") * TIP_COUNT);
        n = std::clamp(n, 1, TIP_COUNT);
    } while (mode == SNManager::MODE_SN && n == SOCIAL_SKIPPED_TIP);
    return n;
}

void GameLoading::toTop() {
    BaseUI::toTop();
    const std::string mode =
        GlobalValue::snManager ? GlobalValue::snManager->curMode : std::string(SNManager::MODE_NONE);
    tip_ = drawTip(mode);
    if (auto board = componentAs<pellix::VffClip>("Board"))
        setPartText(board->getProperty("tip_text").get(),
                    GlobalValue::locString("$loadingScreenHintText" + std::to_string(tip_)));
}

void GameLoading::initProgress() {
    shown_ = 0;
    showBar();
}

void GameLoading::updateProgressBar(int percent) {
    target_ = std::min(percent, 100);
    // A running timer reads the new target on its next tick, so a second one must not be started.
    if (timer_ != 0) return;
    auto watch = alive_.watch();
    loop_ = platform::MainLoop::instancePtr();
    timer_ = platform::MainLoop::instance().setInterval(TIMER_PERIOD_MS, [this, watch] {
        if (watch.alive()) tick();
    });
}

void GameLoading::tick() {
    if (shown_ == target_) {
        stopTimer();
        return;
    }
    // From 0 toward 100 the bar shows 61, 85, 94, 97, 98, 99, 100. Once the fraction truncates to
    // 0, steps of 1 finish the way.
    int step = int((target_ - shown_) * 0.618);
    if (step == 0) step = target_ > shown_ ? 1 : -1;
    shown_ = std::max(0, shown_ + step);
    showBar();
}

void GameLoading::showBar() {
    if (auto bar = component("loading_bar_mc")) bar->setScaleX(float(shown_) / 100.0f);
}

void GameLoading::stopTimer() {
    // The loop is held weakly because it may be gone before this screen; a timer_ of 0 means none
    // is running.
    if (auto loop = loop_.lock(); loop && timer_ != 0) loop->clearTimer(timer_);
    timer_ = 0;
}

void GameLoading::dispose() {
    if (disposed_) return;
    stopTimer();
    alive_.end();
    BaseUI::dispose();
}

} // namespace pondaro
