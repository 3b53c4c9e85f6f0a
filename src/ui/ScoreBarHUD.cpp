/*
 * Eases the shown score towards the level score and derives the stars and the meter width from the
 * shown value, not from the target. A score event sets the target and starts a timer; each tick
 * moves the score and redraws, and the timer stops once both are equal. Without a current level
 * screen at init no event is heard and the score stays at 0.
 */
#include "ui/ScoreBarHUD.h"

#include "game/events/ScoreEvent.h"
#include "game/managers/FTUEManager.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "manager/GlobalValue.h"
#include "pellix/resource/VffResource.h"
#include "ui/LevelScreen.h"

namespace pondaro {

ScoreBarHUD::ScoreBarHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : LevelHUD(std::move(resource), uiName) {}

ScoreBarHUD::~ScoreBarHUD() { disposeTimer(); }

void ScoreBarHUD::init() {
    _comps = {"score_txt", "star01", "star02", "star03", "score_bar"};
    BaseUI::init();
    if (auto bar = component("score_bar")) {
        // Dividing by the scale gives the width at scale 1, which showScore needs to turn a pixel
        // width into a scale. It must be read before the bar is scaled to 0.
        _meterFullWidth = bar->width() / (bar->scaleX() == 0 ? 1 : bar->scaleX());
        bar->setScaleX(0);
    }
    for (const char* star : {"star01", "star02", "star03"}) showPartFrame(component(star).get(), 1);
    setPartText(component("score_txt").get(), "0");
    if (LevelScreen* scene = LevelScreen::current())
        _em->addEventListener(&scene->bus(), ScoreEvent::SCORE, [this](platform::Event& e) {
            if (auto* s = dynamic_cast<ScoreEvent*>(&e)) onScore(s->levelScore);
        });
}

void ScoreBarHUD::resetWorld() {
    _world = GameGlobal::world;
    if (!_world) return;
    auto stars = _world->starLevels();
    _score1 = stars[0];
    _score2 = stars[1];
    _score3 = stars[2];
}

void ScoreBarHUD::onScore(unsigned levelScore) {
    _seekScore = static_cast<int>(levelScore);
    // The world may not exist when the HUD is built, so its star values are fetched on the first
    // score that finds one. A running timer is kept and simply follows the new target.
    if (!_world && GameGlobal::world) resetWorld();
    // The runtime's own timer: the bar eases in real time, paused level or not.
    if (!_timer) {
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        _timer = platform::MainLoop::instance().setInterval(TIMER_TICK, [weak] {
            if (auto self = std::static_pointer_cast<ScoreBarHUD>(weak.lock())) self->tick();
        });
    }
}

void ScoreBarHUD::tick() {
    if (_curScore == _seekScore) {
        disposeTimer();
        return;
    }
    // Each tick covers about a quarter of the gap: from 0 to 1000 the steps begin 250, 187, 140. A
    // gap of 1 to 3 shifts to 0, so a step of 1 is forced or the score would never arrive.
    int step = (_seekScore - _curScore) >> 2;
    if (step == 0) step = 1;
    _curScore += step;
    if (_curScore < 0) _curScore = 0;
    showScore();
}

void ScoreBarHUD::showScore() {
    setPartText(component("score_txt").get(), GlobalValue::transformNumber(_curScore));
    auto s = static_cast<unsigned>(_curScore);
    // A score that reaches a star value earns that star; below the first none is lit.
    unsigned stars = s >= _score3 ? 3 : s >= _score2 ? 2 : s >= _score1 ? 1 : 0;
    // Frames, tutorial trigger and sound run only when the star count changes, not on each tick.
    if (stars != _myStarCount) {
        _myStarCount = stars;
        showPartFrame(component("star01").get(), stars >= 1 ? 2 : 1);
        showPartFrame(component("star02").get(), stars >= 2 ? 2 : 1);
        showPartFrame(component("star03").get(), stars >= 3 ? 2 : 1);
        if (stars == 1 && GameGlobal::ftue) GameGlobal::ftue->showFTUEByTrigger(FTUEManager::TRIGGER_TYPE_EARNED_STAR);
        if (stars > 0) LevelServices::get().playSound("sfx_starAchieved");
    }
    // The meter is linear between star values. With the default values, 15000 gives 70, 31500
    // gives 140 + 0.5 * 40 = 160 and 35000 gives 180 + 0.5 * 53 = 206.5. Past the third star it
    // keeps growing at that last slope up to the cap of 250.
    double w;
    if (s < _score1)
        w = _score1 ? s * ONE_STAR_METER_WIDTH / _score1 : ONE_STAR_METER_WIDTH;
    else if (s < _score2)
        w = ONE_STAR_METER_WIDTH +
            double(s - _score1) / double(_score2 - _score1) * (TWO_STAR_METER_WIDTH - ONE_STAR_METER_WIDTH);
    else
        w = TWO_STAR_METER_WIDTH +
            double(s - _score2) / double(_score3 - _score2) * (THREE_STAR_METER_WIDTH - TWO_STAR_METER_WIDTH);
    if (w > FULL_SCORE_METER_WIDTH) w = FULL_SCORE_METER_WIDTH;
    _meterWidth = w;
    if (auto bar = component("score_bar"); bar && _meterFullWidth > 0)
        bar->setScaleX(static_cast<float>(w / _meterFullWidth));
}

void ScoreBarHUD::disposeTimer() {
    if (_timer) platform::MainLoop::instance().clearTimer(_timer);
    // Zeroing the id lets onScore start a new timer and makes repeated calls harmless, as from
    // dispose and then the destructor.
    _timer = 0;
}

void ScoreBarHUD::dispose() {
    if (disposed_) return;
    disposeTimer();
    BaseUI::dispose();
}

} // namespace pondaro
