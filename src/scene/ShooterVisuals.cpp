/*
 * Loads the art around the shooter, places it against the bottom of the screen and later swaps,
 * moves or hides it. All the display objects live in fields of the scene, so the methods share
 * state only through those fields. addBasketOverlay and addMonkey need the scene's in-game
 * container and build the two basket sprites, which updateBasketHoneyOverlay then fills with
 * honey. Missing art is skipped piece by piece. The shocked monkey takes the monkey's place, and
 * finishing it brings the monkey back.
 */
#include "scene/ShooterVisuals.h"

#include <cmath>

#include "game/gamemode/GuideMode.h"
#include "game/objects/GameObject.h"
#include "game/objects/Launcher.h"
#include "game/objects/LauncherOverlay.h"
#include "game/objects/Monkey.h"
#include "game/objects/MonkeyShocked.h"
#include "game/objects/ShooterArt.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/PinRack.h"
#include "kit/GameTweenManager.h"
#include "manager/GlobalValue.h"
#include "pellix/Pellix.h"
#include "pellix/display/Animation.h"
#include "pellix/display/text/TextFilterParser.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "scene/GameScene.h"

namespace pondaro {

namespace {

// The filter string of the counter, as written ("flase" included: it means false).
const char* const COUNTER_FILTER = "name:glowFilter,angle:45,blurX:5,blurY:5,strength:20,quality:low,color:0x000000,"
                                   "alpha:0.5,knockout:flase,inner:false,distance:15,hideObject:false";

} // namespace

ShooterVisuals::ShooterVisuals(GameScene& scene) : s_(scene) {}

void ShooterVisuals::addBasketOverlay() {
    const double E = s_.extraHeightE();
    // B is the y of the bottom edge on a screen E taller than 960. Art is bottom-aligned by
    // subtracting its height: with E at 100 and art 200 high, y is 1060 - 200 = 860.
    const double B = 960 + E;
    s_._basketOverlaySprite = std::make_shared<platform::Sprite>();
    s_._basketOverlaySprite->setTouchable(false);
    if (auto art = shooterArt("BallAnimation", "Basket_Overlay")) {
        art->setWidth(640);
        art->setY(static_cast<float>(B - art->height()));
        s_._basketOverlaySprite->addChild(art);
    }
    s_._ballIndicatorSprite = std::make_shared<platform::Sprite>();
    s_._ballIndicatorSprite->setTouchable(false);
    auto left = shooterArt("BallAnimation", "ingame_hud_bg");
    auto right = shooterArt("BallAnimation", "ingame_hud_bg");
    if (left) {
        left->setX(GameScene::RACK_LEFT_X);
        s_._ballIndicatorSprite->addChild(left);
    }
    if (right) {
        // The negative scale mirrors the same art about its own origin, so it extends to the left
        // from the right-hand x.
        right->setScaleX(-1);
        right->setX(GameScene::RACK_RIGHT_X);
        s_._ballIndicatorSprite->addChild(right);
    }
    // Stretches both side frames by the screen's growth in height: E of 96 gives 1056 / 960 = 1.1.
    if (E != 0) {
        for (auto& b : {left, right})
            if (b) b->setScaleY(static_cast<float>((960 + E) / 960));
    }
    if (auto up = shooterArt("BallAnimation", "ingame_hud_bg_up")) {
        up->setX(GameScene::RACK_DOWN_X);
        up->setY(GameScene::RACK_UP_Y);
        s_._ballIndicatorSprite->addChild(up);
    }
    if (auto down = shooterArt("BallAnimation", "ingame_hud_bg_down")) {
        down->setX(GameScene::RACK_DOWN_X);
        down->setY(static_cast<float>(GameScene::RACK_DOWN_Y + E));
        s_._ballIndicatorSprite->addChild(down);
    }
    // These defaults keep the counter centred when the indicator art is missing.
    double indicatorX = 320, indicatorW = 0, indicatorH = 0;
    if (auto ind = shooterArt("BallAnimation", "ingame_hud_BallIndicator")) {
        indicatorW = ind->width();
        indicatorH = ind->height();
        indicatorX = (640 - indicatorW) / 2;
        ind->setX(static_cast<float>(indicatorX));
        ind->setY(static_cast<float>(B - indicatorH));
        s_._ballIndicatorSprite->addChild(ind);
    }
    s_.basketEffectSprite = std::make_shared<platform::Sprite>();
    s_.basketEffectSprite->setTouchable(false);
    s_.txtEffectSprite = std::make_shared<platform::Sprite>();
    s_.txtEffectSprite->setTouchable(false);
    // The order of these calls is the drawing order, as later children cover earlier ones: basket
    // effects go behind the basket art, text effects in front of the indicator, and the counter,
    // added last, stays readable on top.
    s_._inGameContainer->addChild(s_.basketEffectSprite);
    s_._inGameContainer->addChild(s_._basketOverlaySprite);
    s_._inGameContainer->addChild(s_._ballIndicatorSprite);
    s_._inGameContainer->addChild(s_.txtEffectSprite);
    if (s_._launchBallSprite) s_._inGameContainer->addChild(s_._launchBallSprite);

    s_._bubbleCounterTxt =
        std::make_shared<platform::TextField>(200.f, 76.f, "", "Arial Rounded MT Bold", 25.f, 0xFFFFFF, true);
    s_._bubbleCounterTxt->setFilters(pellix::TextFilterParser::makeFilters(COUNTER_FILTER));
    s_._bubbleCounterTxt->setVAlign("center");
    s_._bubbleCounterTxt->setTouchable(false);
    s_.updateCounterText();
    // Centres the text box on the indicator. The indicator's width cancels out: for 100, 270 +
    // (100 - 200) / 2 - 0.5 = 219.5 with a box 200 wide, the same as with the defaults.
    s_._bubbleCounterTxt->setX(static_cast<float>(indicatorX + (indicatorW - s_._bubbleCounterTxt->width()) / 2 - 0.5));
    s_._bubbleCounterTxt->setY(static_cast<float>(B - indicatorH));
    s_._inGameContainer->addChild(s_._bubbleCounterTxt);
    if (GlobalValue::showFPS) {
        s_._fpsTxt =
            std::make_shared<platform::TextField>(200.f, 76.f, "", "Arial Rounded MT Bold", 25.f, 0xFFFFFF, true);
        s_._fpsTxt->setFilters(pellix::TextFilterParser::makeFilters(COUNTER_FILTER));
        s_._fpsTxt->setText(std::to_string(static_cast<int>(std::lround(GlobalValue::g_fps))));
        s_._fpsTxt->setTouchable(false);
        s_._fpsTxt->setX(s_._bubbleCounterTxt->x());
        s_._fpsTxt->setY(static_cast<float>(960 - indicatorH - 50));
        s_._inGameContainer->addChild(s_._fpsTxt);
    }
}

void ShooterVisuals::releaseBasketHoneyOverlay() {
    // Walks over pointers to the scene's own fields, so the reset empties those fields and not
    // copies. An empty field is skipped, which makes repeated calls harmless.
    for (auto* honey : {&s_._honeyOverlayFront, &s_._honeyOverlayBack}) {
        if (!*honey) continue;
        (*honey)->removeFromParent();
        (*honey)->dispose();
        honey->reset();
    }
}

void ShooterVisuals::updateBasketHoneyOverlay() {
    releaseBasketHoneyOverlay();
    // The picture number runs against the counter: 3 gives picture 1, 2 gives 2 and 1 gives 3. For
    // a counter of 0 or less, or of 4 or more, the method stops here with the old honey already
    // removed, so none shows.
    const int k = 4 - GameGlobal::beesTargetHoneyCounter;
    if (k < 1 || k > 3) return;
    const std::string digit = std::to_string(k);
    s_._honeyOverlayFront = shooterArt("BallAnimation", "honey_out_0" + digit);
    s_._honeyOverlayBack = shooterArt("BallAnimation", "honey_in_0" + digit);
    // Each half hangs in its own basket sprite, so it is drawn at that sprite's depth. If the
    // sprite isn't built yet, the image stays in its field unattached until the next update
    // releases it.
    if (s_._honeyOverlayFront && s_._basketOverlaySprite) {
        s_._honeyOverlayFront->setX(GameScene::HONEY_POSITION_X);
        s_._honeyOverlayFront->setY(GameScene::HONEY_POSITION_Y);
        s_._basketOverlaySprite->addChild(s_._honeyOverlayFront);
    }
    if (s_._honeyOverlayBack && s_._basketOverlaySprite2) {
        s_._honeyOverlayBack->setX(GameScene::HONEY_POSITION_X);
        s_._honeyOverlayBack->setY(GameScene::HONEY_POSITION_Y);
        s_._basketOverlaySprite2->addChild(s_._honeyOverlayBack);
    }
}

void ShooterVisuals::addMonkey() {
    if (!s_._monkey) {
        s_._monkey = std::make_shared<Monkey>();
        s_._monkey->setTouchable(false);
        s_._inGameContainer->addChild(s_._monkey);
    }
    // An existing monkey is kept, but this sprite is new on each call, so honey for the back must
    // be put in afterwards.
    s_._basketOverlaySprite2 = std::make_shared<platform::Sprite>();
    s_._basketOverlaySprite2->setTouchable(false);
    if (auto art = shooterArt("BallAnimation", "Basket_Overlay02")) {
        art->setWidth(640);
        art->setY(static_cast<float>(s_._deviceDisplayHeight - art->height()));
        s_._basketOverlaySprite2->addChild(art);
    }
    s_._inGameContainer->addChild(s_._basketOverlaySprite2);
    // The aim starts at the monkey and points almost straight up, over 80 percent of its y: from
    // 1000 to 200, for example. The x values differ by 1, so a slope taken from the two points
    // stays finite.
    s_._aimingLine.x1 = GameWorldLevel::MONKEY_X;
    s_._aimingLine.y1 = GameWorldLevel::MONKEY_Y();
    s_._aimingLine.x2 = s_._aimingLine.x1 + 1;
    s_._aimingLine.y2 = s_._aimingLine.y1 - 0.8 * GameWorldLevel::MONKEY_Y();
    s_._aimingLine.angle = 90;
    s_._vbuttonX = GameWorldLevel::MONKEY_X;
    s_._vbuttonY = GameWorldLevel::MONKEY_Y();
}

void ShooterVisuals::initMonkeyShocked() {
    if (!s_._monkeyShocked) {
        s_._monkeyShocked = std::make_shared<MonkeyShocked>();
        s_._monkeyShocked->setTouchable(false);
    }
    // A second call while the shock is on must not restart the animation.
    if (s_._monkeyShocked->isEnabled()) return;
    if (s_._inGameContainer) s_._inGameContainer->addChild(s_._monkeyShocked);
    s_._monkeyShocked->enabled(true);
    s_._monkeyShocked->playAnim();
    // Copies the monkey's present position, so the monkey may be moved off screen only after this
    // call.
    if (s_._monkey) s_._monkeyShocked->setPosition(s_._monkey->x(), s_._monkey->y(), 0);
}

void ShooterVisuals::finishMonkeyShocked() {
    auto* root = pellix::Pellix::current();
    // Parks the shocked monkey 100 below the production height, at 1236 when there is no root to
    // ask.
    const double parkedY = (root ? root->_productionHeight_i5 : 1136) + 100;
    if (s_._monkeyShocked) {
        s_._monkeyShocked->stopAnim();
        s_._monkeyShocked->setPosition(s_._monkey ? s_._monkey->x() : 0, parkedY, 0);
    }
    moveMonkeyOnScreen(true);
}

bool ShooterVisuals::monkeyShockedEnabled() const { return s_._monkeyShocked && s_._monkeyShocked->isEnabled(); }
void ShooterVisuals::moveMonkeyOnScreen(bool moveOnScreen) {
    if (!s_._monkey) return;
    if (moveOnScreen) {
        s_._monkey->setPosition(GameWorldLevel::MONKEY_X, GameWorldLevel::MONKEY_Y(), 0);
        return;
    }
    auto* root = pellix::Pellix::current();
    // Only the position changes, not the visibility: without a root the monkey waits at 740, 1236,
    // past the right and bottom edges.
    s_._monkey->setPosition((root ? root->productionWidth : 640) + 100,
                            (root ? root->_productionHeight_i5 : 1136) + 100, 0);
}

void ShooterVisuals::hideMonkeyLauncher() {
    // All or nothing: if any of these is missing, nothing is hidden. The pin rack alone is
    // optional.
    if (!s_._monkey || !s_._launcher || !s_._launcherOverlay || !s_._guideMode || !GameGlobal::tweenManager) return;
    const double bottom = 960 + s_.extraHeightE();
    for (GameObject* o : {static_cast<GameObject*>(s_._monkey.get()), static_cast<GameObject*>(s_._launcher.get()),
                          static_cast<GameObject*>(s_._launcherOverlay.get())}) {
        TweenVars v;
        v.set("y", bottom);
        // The three tweens last equally long, so the monkey's completion hides all three. The
        // callback keeps a plain this, so this object and the scene must outlive the tween.
        if (o == s_._monkey.get())
            v.onComplete = [this] {
                if (s_._monkey) s_._monkey->setVisible(false);
                if (s_._launcher) s_._launcher->setVisible(false);
                if (s_._launcherOverlay) s_._launcherOverlay->setVisible(false);
            };
        GameGlobal::tweenManager->to(std::static_pointer_cast<platform::DisplayObject>(o->shared_from_this()), 0.4, v);
    }
    s_._guideMode->setVisible(false);
    if (s_._pinRack) s_._pinRack->disappearAll();
}

} // namespace pondaro
