/*
 * Shows up to three ball icons with a timer and a heading, and takes the icons away one by one.
 * _fireBallsRemaining is both the count and the number of the last icon still standing, so setUp
 * fills from 1 upwards and removeBall works downwards from it.
 */
#include "ui/BallFireHUD.h"

#include "game/world/GameGlobal.h"
#include "manager/GlobalValue.h"
#include "pellix/resource/VffResource.h"
#include "platform/display/Tween.h"
#include "platform/display/Tweener.h"
#include "ui/LevelScreen.h"

namespace pondaro {

BallFireHUD::BallFireHUD(std::shared_ptr<pellix::BaseResource> resource, const std::string& uiName)
    : LevelHUD(std::move(resource), uiName) {}

BallFireHUD::~BallFireHUD() = default;

void BallFireHUD::init() {
    _comps = {"timer_txt", "ball_fire01", "ball_fire02", "ball_fire03", "fsHead_txt"};
    BaseUI::init();
    for (const char* icon : {"ball_fire01", "ball_fire02", "ball_fire03"})
        if (auto part = component(icon)) part->setVisible(false);
    setPartText(component("timer_txt").get(), "30");
    setPartText(component("fsHead_txt").get(), GlobalValue::locString("$onFire"));
}

void BallFireHUD::setUp(unsigned fireShots) {
    // Five shots show three icons, and the count kept is then 3 as well.
    _fireBallsRemaining = fireShots > 3 ? 3 : fireShots;
    for (unsigned i = 1; i <= 3; ++i)
        if (auto icon = component("ball_fire0" + std::to_string(i))) icon->setVisible(i <= _fireBallsRemaining);
    if (auto* scene = LevelScreen::current()) scene->layer(StageLayer::Scene)->addChild(shared_from_this());
    setAlpha(0);
    platform::Tweener::main().to(shared_from_this(), 0.5, {{"alpha", 1}});
}

void BallFireHUD::removeBall() {
    if (_fireBallsRemaining == 0) return;
    auto icon = component("ball_fire0" + std::to_string(_fireBallsRemaining));
    // The count drops before the tween ends, so a second call within the 0.25 seconds takes the
    // next icon.
    --_fireBallsRemaining;
    if (!icon) return;
    auto tween = platform::Tweener::main().to(icon, 0.25, {{"scaleX", 0.01}, {"scaleY", 0.01}, {"alpha", 0}});
    // The weak pointer lets the icon go while the tween is pending. Scale and alpha are restored
    // once it is hidden, because setUp changes only visibility.
    std::weak_ptr<platform::DisplayObject> weak = icon;
    tween->onComplete([weak] {
        if (auto i = weak.lock()) {
            i->setVisible(false);
            i->setScaleX(1);
            i->setScaleY(1);
            i->setAlpha(1);
        }
    });
}

void BallFireHUD::updateFireTimer(const std::string& text) { setPartText(component("timer_txt").get(), text); }

void BallFireHUD::dispose() {
    if (disposed_) return;
    platform::Tweener::main().killTweensOf(this);
    for (const char* icon : {"ball_fire01", "ball_fire02", "ball_fire03"})
        if (auto part = component(icon)) platform::Tweener::main().killTweensOf(part.get());
    BaseUI::dispose();
}

} // namespace pondaro
