/*
 * Plays the level's effects and carries out delayed actions on balls. Callers queue an effect with
 * a delay; gameUpdate counts delays down, runs what is due against the rack, reports the turn's
 * totals on the scene's bus and drives the animations. Listeners set up in the constructor start
 * sounds, basket and wall effects and the smoke. Floating texts run separately, as chains of
 * tweens kept per text field. Listeners and tweens hold a pointer to this object, so the
 * destructor calls unregisterGameEvents to detach them.
 */
#include "game/managers/EffectManager.h"

#include <algorithm>
#include <sstream>

#include "game/events/BallEvent.h"
#include "game/events/BallHitHummingbirdEvent.h"
#include "game/events/BallHitRackEvent.h"
#include "game/events/GameEvent.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/GameScoreManager.h"
#include "game/objects/Ball.h"
#include "game/objects/BallRack.h"
#include "game/objects/VineBall.h"
#include "game/objects/VineRootBall.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "kit/GameTweenManager.h"
#include "kit/RunSettings.h"
#include "logging/Logger.h"
#include "pellix/Pellix.h"
#include "pellix/display/Animation.h"
#include "pellix/display/text/TextFilterParser.h"
#include "pellix/resource/AnimationResource.h"
#include "pellix/resource/ResourceManager.h"
#include "pellix/resource/XmlResource.h"
#include "platform/Xml.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace pondaro {

namespace {
const auto& log() {
    static const auto l = qdk::Logger::getLogger<EffectManager>();
    return l;
}

constexpr double TEXT_TIME = 0.4;
const std::string TIKI_ISLAND = "Tiki-Island";
const std::string HEATING_UP_GLOW =
    "name:glowFilter,angle:45,blurX:8,blurY:8,strength:100,quality:low,color:0xfcd437,alpha:1,knockout:false,"
    "inner:false,distance:15,hideObject:false";
// FONTS and FONT_ART are read by the same index, so they must keep the same length and order.
const std::array<const char*, 4> FONTS = {"ComboFont1", "ComboFont2", "TikiFont", "CounterFont"};
const std::array<const char*, 4> FONT_ART = {"comboFont", "comboFont", "TikiFont", "counterFont"};

// The basket glows are made once in the constructor and played again and again, so the code that
// removes finished animations has to leave these names out.
bool isGlow(const std::string& name) { return name == "pfx_green_basket" || name == "pfx_blue_basket"; }

// Uses the size at the moment of the call, so it must be called again whenever scaling changes
// that size.
void centre(platform::DisplayObject& o, double x, double y) {
    o.setX(static_cast<float>(x - o.width() / 2));
    o.setY(static_cast<float>(y - o.height() / 2));
}
} // namespace

EffectManager::EffectManager() {
    if (auto* scene = GameGlobal::gameScene) {
        listenTarget_ = &scene->bus();
        tokens_.push_back(
            scene->bus().addEventListener(BallHitHummingbirdEvent::BALL_HIT_HUMMINGBIRD,
                                          [](platform::Event&) { LevelServices::get().playSound("SFX_SnakeHit1"); }));
        tokens_.push_back(scene->bus().addEventListener(BallHitRackEvent::BALL_HIT_RACK, [](platform::Event& e) {
            unsigned n = static_cast<BallHitRackEvent&>(e).count;
            LevelServices::get().playSound(n >= 5 ? "sfx_impact3" : n >= 3 ? "sfx_impact2" : "sfx_impact1");
        }));
        tokens_.push_back(scene->bus().addEventListener(BallEvent::BALL_IN_BASKET,
                                                        [this](platform::Event& e) { onBallInBasket(e); }));
        tokens_.push_back(scene->bus().addEventListener(
            BallEvent::WALL_HIT, [this](platform::Event& e) { onWallHit(static_cast<BallEvent&>(e).ball); }));
        tokens_.push_back(
            scene->bus().addEventListener(GameEvent::LEVEL_WON, [this](platform::Event&) { _levelComplete = true; }));
        tokens_.push_back(scene->bus().addEventListener(GameEvent::ON_SMOKING_STARTED,
                                                        [this](platform::Event&) { onSmokingStarted(); }));
        tokens_.push_back(
            scene->bus().addEventListener(GameEvent::ON_SMOKING_ENDED, [this](platform::Event&) { onSmokingEnded(); }));
        _listenersRegistered = true;
    }
    // The four bitmap fonts: a description of the XML resource over the first frame of its art.
    if (auto& res = RunSettings::resManager) {
        for (size_t i = 0; i < FONTS.size(); ++i) {
            auto xml = res->getReferenceAs<pellix::XmlResource>(FONTS[i], false);
            auto art = animation(FONT_ART[i]);
            if (!xml || !xml->getData() || !art) continue;
            std::ostringstream text;
            xml->getData()->root().print(text);
            try {
                auto font = std::make_shared<platform::BitmapFont>(art->getFrameTexture(0), text.str(), xml->path());
                platform::TextField::registerBitmapFont(font, FONTS[i]);
                _fontsRegistered = true;
            } catch (const std::exception& e) {
                // A broken description leaves the texts in the fallback font, and says why (the
                // reader's message names the file, the element and the attribute).
                log()->error(std::string("font ") + FONTS[i] + " not used: " + e.what());
            }
            art->remove();
        }
    }
    // finishText recognises this field by its font name and announces TXT_SHOWED when its run
    // ends; the other texts here use different fonts.
    _heatingUpTxt = std::make_shared<platform::TextField>(200, 200, "", TIKI_ISLAND, 70, 0xff6c00, true);
    _heatingUpTxt->setFilters(pellix::TextFilterParser::makeFilters(HEATING_UP_GLOW));
    // The order matters to playEffectAtWorldPosition: left blue, right blue, green. Any of them
    // may be null when its resource is missing.
    _basketGlows = {animation("pfx_blue_basket"), animation("pfx_blue_basket"), animation("pfx_green_basket")};
    auto* root = pellix::Pellix::current();
    if (root && root->tallFactor != 1)
        for (double& y : _basketY) y += root->extraHeight;
}

EffectManager::~EffectManager() { unregisterGameEvents(); }

std::shared_ptr<pellix::Animation> EffectManager::animation(const std::string& name, const std::string& id) {
    auto res = LevelServices::get().animationResource(id);
    if (!res) return nullptr;
    return res->getInstance(name);
}

void EffectManager::dispatchGame(const std::string& type, nlohmann::json value) {
    if (!GameGlobal::gameScene) return;
    GameEvent e(type, std::move(value));
    GameGlobal::gameScene->bus().dispatchEvent(e);
}

// triggerTime is a countdown, not a clock time. It runs down only while a rack is set, and the
// entry is carried out in the update where it reaches zero or less.
void EffectManager::queueBallEffect(Ball* ball, int effectType, double triggerTime, double xPos, double yPos, int rackX,
                                    int rackY, bool dontResetOnFire) {
    _ballEffects.push_back({ball, effectType, triggerTime, xPos, yPos, rackX, rackY, dontResetOnFire});
}

void EffectManager::gameUpdate(double) {
    ++_updateCount;
    if (_rack) {
        if (_ballEffects.empty()) _numFruitDroppedThisTurn = _numBubblesPoppedThisTurn = 0;
        bool ran = false;
        bool rowAdded = false;
        // Entries queued while the walk runs are visited by it (index walk, no iterators).
        for (size_t i = 0; i < _ballEffects.size();) {
            // With a delay of 0.05 and updates of 0.02, the entry is left at 0.03, then 0.01, and
            // runs in the third update at -0.01.
            double remaining = _ballEffects[i].triggerTime - GameGlobal::deltaTime;
            if (remaining > 0) {
                _ballEffects[i].triggerTime = remaining;
                ++i;
                continue;
            }
            // Copied and erased before its handler runs, because a handler may queue more entries
            // and so move the vector's storage. The index stays put after the erase, since the
            // next entry has slid into its place.
            BallEffectEntry entry = _ballEffects[i];
            _ballEffects.erase(_ballEffects.begin() + static_cast<std::ptrdiff_t>(i));
            if (!entry.ball) continue;
            ran = true;
            switch (entry.effectType) {
            case QUEUED_BALL_EFFECT_FIRE_EXPLODE:
            case QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE:
            case QUEUED_BALL_EFFECT_BOMB_EXPLODE:
            case QUEUED_BALL_EFFECT_COCONUT_EXPLODE:
            case QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE:
            case QUEUED_BALL_EFFECT_PAINT_EXPLODE:
            case QUEUED_BALL_EFFECT_STEEL_EXPLODE: explodeEffect(entry, entry.ball); break;
            case QUEUED_BALL_EFFECT_POP_EXPLODE: ballEffect_PopExplode(entry, entry.ball); break;
            case QUEUED_BALL_EFFECT_RELEASE_BALL: ballEffect_ReleaseBall(entry, entry.ball); break;
            case QUEUED_BALL_EFFECT_FIRE_WALL_HIT: ballEffect_FireBallHitWall(entry, entry.ball); break;
            case QUEUED_BALL_EFFECT_VINE_WITHER: ballEffect_VineWither(entry, entry.ball); break;
            case QUEUED_BALL_EFFECT_ADDER_HAZARD_BALL_ADD:
                rowAdded = true;
                ballEffect_AdderHazardAddBall(entry, entry.ball);
                break;
            default: break;
            }
            if (!_rack) return; // the level was torn down by a handler
        }
        // Once LEVEL_WON has arrived, queued effects still play out, but no isolated balls are
        // released and no turn events go out.
        if (!_levelComplete) {
            if (ran) _numFruitDroppedThisTurn += _rack->releaseIsolatedBalls();
            if (_ballEffects.empty()) {
                if (rowAdded) dispatchGame(GameEvent::TURN_COMPLETE);
                if (ran) {
                    // Each total is copied and zeroed before its event goes out, so whatever a
                    // handler adds during the dispatch is not wiped afterwards.
                    unsigned fruit = _numFruitDroppedThisTurn;
                    _numFruitDroppedThisTurn = 0;
                    dispatchGame(GameEvent::FRUIT_DROPPED_THIS_TURN, fruit);
                    unsigned popped = _numBubblesPoppedThisTurn;
                    _numBubblesPoppedThisTurn = 0;
                    dispatchGame(GameEvent::BUBBLES_POPPED_THIS_TURN, popped);
                }
                if (_rack) _rack->boardSlide();
            }
        }
    }
    driveAnimations();
}

// The type selects the picture, its scale, the event and whether the ball may leave the rack. The
// checks run first, then the event goes out, and only then is the ball detached.
void EffectManager::explodeEffect(BallEffectEntry& entry, Ball* ball) {
    double s = GameGlobal::hasFlag(GameGlobal::GAME_FLAG_LOWER_ON_FIRE) ? 0.8 : 1;
    std::string name;
    double scale = s;
    std::string event;
    bool removes = true;
    switch (entry.effectType) {
    case QUEUED_BALL_EFFECT_FIRE_EXPLODE:
        name = "explosion_fire";
        event = BallEvent::EXPLODED_BY_FIRE;
        break;
    case QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE:
        name = "rack_clear";
        scale = 2;
        event = BallEvent::EXPLODED_BY_LIGHTNING;
        break;
    case QUEUED_BALL_EFFECT_BOMB_EXPLODE:
        name = "explosion_bomb";
        scale = 0.7 * s;
        event = BallEvent::EXPLODED_BY_BOMB;
        removes = false;
        break;
    case QUEUED_BALL_EFFECT_COCONUT_EXPLODE:
        name = "pfx_ball_orange";
        scale = 1;
        event = BallEvent::EXPLODED_BY_COCONUT;
        break;
    case QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE:
        name = "explosion_fire";
        event = BallEvent::EXPLODED_BY_FIRE;
        break;
    case QUEUED_BALL_EFFECT_PAINT_EXPLODE:
        name = "pfx_ball_orange";
        scale = 1.5;
        event = BallEvent::EXPLODED_BY_PAINT;
        removes = false;
        break;
    default:
        name = "pfx_ball_orange";
        scale = 1;
        event = BallEvent::EXPLODED_BY_STEEL;
        break;
    }
    if (auto anim = animation(name)) {
        // Effects that leave the ball in place are drawn smaller. The bomb ends at 0.7 * 0.7 =
        // 0.49, or 0.392 with the lower-on-fire flag, and paint at 1.5 * 0.7 = 1.05.
        double k = removes ? scale : 0.7 * scale;
        anim->setScaleX(static_cast<float>(k));
        anim->setScaleY(static_cast<float>(k));
        anim->setAlpha(1);
        centre(*anim, entry.xPos, entry.yPos);
        track(anim);
    }
    topRowCheck(entry, ball);
    comboCheck();
    winCheck();
    if (GameGlobal::gameScene) {
        BallEvent e(event, ball);
        GameGlobal::gameScene->bus().dispatchEvent(e);
    }
    if (removes && _rack) {
        if (ball->_vineRootBall) ball->_vineRootBall->wither();
        // Lightning removes the ball without asking the rack. For the other types
        // PropelBallFromProjectile decides, with true passed only for steel; when it returns false
        // the ball is neither counted as popped nor detached.
        bool leaves = true;
        if (entry.effectType == QUEUED_BALL_EFFECT_STEEL_EXPLODE)
            leaves = _rack->PropelBallFromProjectile(ball, true);
        else if (entry.effectType != QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE)
            leaves = _rack->PropelBallFromProjectile(ball, false);
        if (leaves) {
            ++_numBubblesPoppedThisTurn;
            _rack->detachBallFromRack(entry.rackX, entry.rackY);
        }
    }
    // Done last, so that handlers of the paint event still get the ball before it is painted.
    if (entry.effectType == QUEUED_BALL_EFFECT_PAINT_EXPLODE) ball->paintBall();
}

// Counts the pop first, so rainbow balls, which return early, are in the total too. They get no
// picture, score text, checks or EXPLODE event.
void EffectManager::ballEffect_PopExplode(BallEffectEntry& entry, Ball* ball) {
    ++_numBubblesPoppedThisTurn;
    ball->popped();
    // Handed to detachBallFromRack as its last argument; it turns false when the ball had a vine
    // root, which withers here.
    bool undo = true;
    if (ball->_vineRootBall) {
        ball->_vineRootBall->wither();
        ball->_vineRootBall = nullptr;
        undo = false;
    }
    if (ball->name() == Ball::TYPE_RAINBOW) {
        if (_rack) _rack->detachBallFromRack(entry.rackX, entry.rackY, true, undo);
        return;
    }
    bool slow = RunSettings::isSlowDevice();
    if (!slow) {
        std::string colour = ball->color == Ball::COLOR_NONE ? "orange" : ball->color;
        if (auto anim = animation("pfx_ball_" + colour)) {
            anim->preservedString = colour;
            centre(*anim, entry.xPos, entry.yPos);
            track(anim);
        }
    }
    GameScoreManager* scorer = GameGlobal::world ? GameGlobal::world->scoreManager() : nullptr;
    int p = 0;
    // The number shown grows with the streak: with a pop score of 50, three consecutive shots and
    // the default bonus of 10 it is 50 + 3 * 10 = 80. Without a score manager it stays 0.
    if (scorer)
        p = scorer->bubblePopScore() + static_cast<int>(scorer->numConsecutiveShots()) *
                                           LevelServices::get().getInt("gameSetting", "popBonusScore", 10);
    if (LevelStage* scene = GameGlobal::gameScene) {
        if (!slow && scene->layer(StageLayer::InGame)) {
            auto big = std::make_shared<platform::TextField>(150, 120, std::to_string(p), "ComboFont2", 35, 0xffffff);
            big->setScaleX(1.2f);
            big->setScaleY(1.2f);
            centre(*big, entry.xPos, entry.yPos);
            scene->layer(StageLayer::InGame)->addChild(big);
            // Exit phase alone: the text is already on its layer, grows to scale 2 while fading
            // for 0.4 * 0.9 = 0.36 and is then disposed of, so each pop makes its own field.
            startText(big, false, entry.xPos, entry.yPos, 4, 0.9, true, true);
        }
        if (scene->layer(StageLayer::TextEffects)) {
            auto small = std::make_shared<platform::TextField>(100, 60, std::to_string(p), "ComboFont1", 20, 0xffffff);
            small->setScaleX(1.2f);
            small->setScaleY(1.2f);
            centre(*small, entry.xPos, entry.yPos - 20);
            scene->layer(StageLayer::TextEffects)->addChild(small);
            startText(small, false, entry.xPos, entry.yPos - 20, 4, 0.9, true, true);
        }
    }
    topRowCheck(entry, ball);
    winCheck();
    comboCheck();
    if (_rack) _rack->detachBallFromRack(entry.rackX, entry.rackY, true, undo);
    // Set after the detach and before the event, so that EXPLODE handlers find the ball where the
    // effect was queued.
    ball->setPosition2D(entry.xPos, entry.yPos);
    if (GameGlobal::gameScene) {
        BallEvent e(BallEvent::EXPLODE, ball);
        GameGlobal::gameScene->bus().dispatchEvent(e);
    }
}

// Tells how many bubbles remain in the top row when one from row 0 goes. It must run before the
// ball is detached, since the count takes this one off by hand.
void EffectManager::topRowCheck(const BallEffectEntry&, Ball* ball) {
    if (!_rack || ball->_rackY != 0 || _rack->numHoles() >= 7) return;
    if (!_bubblesLeftTxt)
        _bubblesLeftTxt = std::make_shared<platform::TextField>(200, 120, "", "TikiFont", 55, 0xffffff, true);
    // With 3 holes so far, 8 - 3 - 1 leaves 4, because this ball makes the fourth hole. The check
    // above stops at 7 holes, so the number shown is at least 1.
    int left = 8 - _rack->numHoles() - 1;
    _bubblesLeftTxt->setText(std::to_string(left) + " " + RunSettings::locString("$HowManyBubblesLeftOnTop"));
    double half = _bubblesLeftTxt->width() / 2;
    double x = std::clamp<double>(ball->x(), GameWorldLevel::LEFT_EDGE + half, GameWorldLevel::RIGHT_EDGE - half);
    double y = _bubblesLeftTxt->height();
    showTxt(_bubblesLeftTxt, false, x, y, 2);
    if (!LevelSceneHooks::get().isSoundPlaying("sfx_chimp_05")) LevelServices::get().playSound("sfx_chimp_05");
}

// Takes the counter down at 7 holes. cancelText erases the run first, so finishText finds no
// dispose flag and the field can be shown again.
void EffectManager::winCheck() {
    if (!_rack || _rack->numHoles() != 7 || !_bubblesLeftTxt) return;
    cancelText(_bubblesLeftTxt.get(), false);
    finishText(_bubblesLeftTxt);
}

void EffectManager::comboCheck() {
    if (RunSettings::isSlowDevice()) return;
    GameScoreManager* scorer = GameGlobal::world ? GameGlobal::world->scoreManager() : nullptr;
    if (!scorer) return;
    unsigned n = scorer->numConsecutiveShots();
    // Announces streaks of 3, 5, 10, 20, 30 and so on. Zero needs its own test because 0 % 10 is 0
    // as well.
    if (!(n == 3 || n == 5 || (n != 0 && n % 10 == 0))) return;
    if (!_comboTxt) _comboTxt = std::make_shared<platform::TextField>(240, 120, "", "TikiFont", 45, 0xffffff, true);
    _comboTxt->setText(std::to_string(n) + RunSettings::locString("$ComboCount"));
    showTxt(_comboTxt, false, GameWorldLevel::LEFT_EDGE + _comboTxt->width() / 2,
            GameWorldLevel::WORLD_HEIGHT() - _comboTxt->height() / 2, 3);
}

void EffectManager::ballEffect_ReleaseBall(BallEffectEntry&, Ball* ball) { ball->dropBall(); }

void EffectManager::ballEffect_FireBallHitWall(BallEffectEntry& entry, Ball*) {
    playEffectAtWorldPosition("@@bro_anim@explosion_orange", entry.xPos, entry.yPos);
}

void EffectManager::ballEffect_VineWither(BallEffectEntry&, Ball* ball) {
    auto* vine = dynamic_cast<VineBall*>(ball);
    // The vine may have left the rack while its entry waited in the queue; only one still racked
    // turns into its infested type.
    if (!vine || !_rack || !vine->isRacked() || vine->state() != Ball::BALL_STATE_RACKED) return;
    // Copied before the change, because changeBallType replaces the vine and the colour is needed
    // for the new ball.
    std::string colour = vine->_infestedColor;
    Ball* fresh = _rack->changeBallType(vine, vine->_infestedType, false, colour);
    if (!fresh) return;
    fresh->color = colour;
    if (auto anim = animation("explosion_fire")) {
        centre(*anim, fresh->x(), fresh->y() + _rack->slidePosition());
        track(anim);
    }
}

void EffectManager::ballEffect_AdderHazardAddBall(BallEffectEntry& entry, Ball* ball) {
    if (auto anim = animation("pfx_plasma")) {
        centre(*anim, entry.xPos, entry.yPos);
        // The ball can be taken for another use before the animation completes; a changed
        // generation tells the listener to leave it alone.
        uint64_t generation = ball->generation();
        anim->addEventListener(platform::MovieClip::COMPLETE, [this, ball, generation](platform::Event&) {
            if (ball->generation() == generation) onPlasmaAnimComplete(ball);
        });
        track(anim);
    } else {
        onPlasmaAnimComplete(ball);
    }
    ball->setVisible(true);
    ball->setAlpha(0.35f);
}

// Makes the added ball fully opaque. A ball marked _lastAdd also gives firing back to the player,
// and the mark is cleared so that this happens once.
void EffectManager::onPlasmaAnimComplete(Ball* ball) {
    ball->setAlpha(1);
    if (ball->_lastAdd) {
        ball->_lastAdd = false;
        if (GameGlobal::gameScene) GameGlobal::gameScene->setCanFire(true);
    }
}

void EffectManager::onBallInBasket(platform::Event& event) {
    Ball* ball = static_cast<BallEvent&>(event).ball;
    GameWorldLevel* world = GameGlobal::world;
    if (!ball || !world || !world->pinRack()) return;
    int index = world->pinRack()->getBasketIndex(*ball);
    // The index goes straight into the three-entry tables below, so anything outside 0 to 2 has to
    // stop here.
    if (index < 0 || index > 2) return;
    LevelServices::get().playSound(index == 1 ? "sfx_centerBasket" : "sfx_basketSide");
    static const std::array<double, 3> xs = {3, 227.5, 448};
    static const std::array<const char*, 3> colours = {"blue", "green", "blue"};
    playEffectAtWorldPosition(std::string("pfx_") + colours[static_cast<size_t>(index)] + "_basket",
                              xs[static_cast<size_t>(index)], _basketY[static_cast<size_t>(index)]);
}

void EffectManager::onWallHit(Ball* ball) {
    LevelServices::get().playSound("sfx_wallHit");
    if (!ball || ball->name() != Ball::TYPE_FIRE) return;
    bool left = ball->x() < 100;
    playEffectAtWorldPosition("pfx_smolder", left ? 144.25 : 493.75, ball->y() - 92.5, -150, left);
}

// Returns null, and never runs the callback, when effects are switched off, the animation is
// missing or a basket glow is asked for on a slow device. Otherwise the animation is only placed
// and tracked here; driveAnimations puts it on a layer and starts it.
std::shared_ptr<pellix::Animation> EffectManager::playEffectAtWorldPosition(const std::string& effectName, double x,
                                                                            double y, double, bool flipX, bool flipY,
                                                                            AnimationCallback callback,
                                                                            const nlohmann::json& callbackParams,
                                                                            const std::string& id) {
    if (!GameGlobal::hasFlag(GameGlobal::GAME_FLAG_EFFECTS_ENABLED)) return nullptr;
    std::shared_ptr<pellix::Animation> anim;
    bool glow = isGlow(effectName);
    if (glow) {
        if (RunSettings::isSlowDevice()) return nullptr;
        // Glows are shared instances rather than new ones: x 3 takes the left blue one and x 448
        // the right, as 320 divides them.
        if (effectName == "pfx_green_basket")
            anim = _basketGlows[2];
        else
            anim = x < 320 ? _basketGlows[0] : _basketGlows[1];
    } else {
        anim = animation(effectName, id);
    }
    if (!anim) return nullptr;
    anim->setX(static_cast<float>(x));
    anim->setY(static_cast<float>(y));
    if (effectName == "explosion_fire" || effectName == "pfx_plasma" || effectName == "flash") centre(*anim, x, y);
    if (flipX) anim->setScaleX(-anim->scaleX());
    if (flipY) anim->setScaleY(-anim->scaleY());
    // A glow replayed before it has finished still carries its listener, so it does not get a
    // second one.
    if (!anim->hasEventListener(platform::MovieClip::COMPLETE)) {
        // The animation owns this listener, so a shared pointer in it would keep the animation
        // alive. The token sits behind a shared pointer because its value is known only after the
        // lambda has been handed over.
        std::weak_ptr<pellix::Animation> weak = anim;
        auto token = std::make_shared<platform::ListenerToken>();
        *token = anim->addEventListener(platform::MovieClip::COMPLETE,
                                        [weak, glow, token, callback, callbackParams](platform::Event&) {
                                            auto a = weak.lock();
                                            if (!a) return;
                                            if (glow) a->removeFromParent();
                                            a->removeEventListener(*token);
                                            if (callback) callback(callbackParams);
                                        });
    }
    track(anim);
    return anim;
}

void EffectManager::track(const std::shared_ptr<pellix::Animation>& anim) {
    // A glow can be asked for again while it is still listed; a second entry would drive it twice
    // in one update.
    if (anim && std::find(_animations.begin(), _animations.end(), anim) == _animations.end())
        _animations.push_back(anim);
}

void EffectManager::driveAnimations() {
    bool slow = RunSettings::isSlowDevice();
    for (size_t i = _animations.size(); i-- > 0;) {
        if (i >= _animations.size()) continue;
        auto anim = _animations[i];
        const std::string& name = anim->name();
        // A glow already on display is started from frame 0 and dropped from the list; its
        // COMPLETE listener takes it off the display later.
        if (isGlow(name) && anim->parent()) {
            anim->gotoAndPlay(0);
            _animations.erase(_animations.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!anim->parent()) {
            if (GameGlobal::gameScene && GameGlobal::gameScene->layer(StageLayer::BasketEffects))
                GameGlobal::gameScene->layer(StageLayer::BasketEffects)->addChild(anim);
            anim->setLoop(false);
            anim->setTouchable(false);
            if (!slow)
                anim->gotoAndPlay(0);
            else if (name.find("pfx_ball_") != std::string::npos)
                anim->gotoAndPlay(0, 2);
        }
        if (anim->isComplete()) {
            anim->removeFromParent();
            _animations.erase(_animations.begin() + static_cast<std::ptrdiff_t>(i));
            if (!isGlow(name)) anim->remove();
        }
    }
}

// Floating texts.

void EffectManager::showTxt(const std::string& text, bool newText, double xPos, double yPos, int type, double spd) {
    auto t = std::make_shared<platform::TextField>(400, 120, text, "TikiFont", 45, 0xffffff, true);
    startText(t, newText, xPos, yPos, type, spd, true, false);
}

// Shows a field that the caller keeps, so it is not disposed of at the end and can be shown again.
// With newText the run starts over even when the field is on display.
void EffectManager::showTxt(const std::shared_ptr<platform::TextField>& text, bool newText, double xPos, double yPos,
                            int type, double spd) {
    if (!text) return;
    if (newText) {
        cancelText(text.get(), true);
    } else if (text->parent()) {
        return; // on display: keeps its run, only its content changed
    }
    startText(text, newText, xPos, yPos, type, spd, false, false);
}

void EffectManager::startText(const std::shared_ptr<platform::TextField>& text, bool remember, double x, double y,
                              int type, double spd, bool disposeAtEnd, bool exitOnly) {
    LevelStage* scene = GameGlobal::gameScene;
    // A stale run of a text taken off the display no longer drives it.
    cancelText(text.get(), false);
    TextRun& run = _textRuns[text.get()];
    // Each run gets a number of its own. Tween callbacks carry it and do nothing once the field's
    // run has another, so a late callback from an earlier run cannot drive the new one.
    run.chain = ++_nextChain;
    run.x = x;
    run.y = y;
    run.type = type;
    run.spd = spd;
    run.disposeAtEnd = disposeAtEnd;
    if (remember) run.remembered.clear();
    text->setTouchable(false);
    if (!exitOnly) {
        text->setScaleX(0.2f);
        text->setScaleY(0.2f);
        centre(*text, x, y);
        if (!text->parent() && scene && scene->layer(StageLayer::TextEffects))
            scene->layer(StageLayer::TextEffects)->addChild(text);
    }
    runRemember_ = remember;
    textPhase(text, run.chain, exitOnly ? 4 : 0);
}

// Phases 0 appear, 1 shrink, 2 swell, 3 settle, 4 exit.
void EffectManager::textPhase(const std::shared_ptr<platform::TextField>& text, uint64_t chain, int phase) {
    auto it = _textRuns.find(text.get());
    if (it == _textRuns.end() || it->second.chain != chain) return;
    TextRun& run = it->second;
    GameTweenManager* tm = GameGlobal::tweenManager;
    if (!tm) return;
    // Indexed by phase 0 to 3. At speed 1 a full run lasts 0.4 * (1 + 0.5 + 0.5 + 1.5 + 1) = 1.8,
    // the last 1 being the exit.
    static constexpr double SCALES[] = {1.2, 0.9, 1.21, 1.2};
    static constexpr double TIMES[] = {1, 0.5, 0.5, 1.5};
    TweenVars vars;
    double cx = run.x, cy = run.y;
    std::weak_ptr<platform::TextField> weak = text;
    bool recentre = true;
    if (phase < 4) {
        vars.set("scaleX", SCALES[phase]).set("scaleY", SCALES[phase]);
    } else {
        vars.set("alpha", 0);
        // Every type fades out. Type 1 also grows to 4, type 4 to 2, and type 2 rises by 150; the
        // others fade where they are.
        if (run.type == 1)
            vars.set("scaleX", 4).set("scaleY", 4);
        else if (run.type == 4)
            vars.set("scaleX", 2).set("scaleY", 2);
        else if (run.type == 2) {
            vars.set("y", text->y() - 150);
            recentre = false;
        } else
            recentre = false;
    }
    // Scaling moves the middle of the text, so each tween step centres it again. The rising exit
    // must do without, or its y would be set back to the centre at every step.
    if (recentre)
        vars.onUpdate = [weak, cx, cy] {
            if (auto t = weak.lock()) centre(*t, cx, cy);
        };
    // Each completed phase starts the next, which makes the chain; after phase 4 the text is
    // finished. The weak pointer lets the chain stop quietly when the field no longer exists.
    vars.onComplete = [this, weak, chain, phase] {
        auto t = weak.lock();
        if (!t) return;
        if (phase < 4)
            textPhase(t, chain, phase + 1);
        else {
            auto found = _textRuns.find(t.get());
            if (found != _textRuns.end() && found->second.chain == chain) finishText(t);
        }
    };
    vars.removeOnComplete = true;
    double duration = TEXT_TIME * (phase < 4 ? TIMES[phase] : 1) * run.spd;
    auto tween = tm->to(std::static_pointer_cast<platform::DisplayObject>(text), duration, std::move(vars));
    run.tweens.push_back(tween);
    if (runRemember_ || !run.remembered.empty()) run.remembered.push_back(tween);
}

// The common end of a run: puts scale and alpha back to 1, as the exit leaves the field faded, and
// takes it off the display so that it is ready for another showing.
void EffectManager::finishText(const std::shared_ptr<platform::TextField>& text) {
    bool disposeIt = false;
    auto it = _textRuns.find(text.get());
    if (it != _textRuns.end()) {
        disposeIt = it->second.disposeAtEnd;
        _textRuns.erase(it);
    }
    text->setScaleX(1);
    text->setScaleY(1);
    text->setAlpha(1);
    text->removeFromParent();
    bool tiki = text->fontName() == TIKI_ISLAND;
    if (disposeIt) text->dispose();
    if (tiki) dispatchGame(GameEvent::TXT_SHOWED);
}

// Stops tweens without touching the field: scale, alpha and place in the display stay as they are.
// A full cancel also forgets the run, so the field's next showing starts afresh.
void EffectManager::cancelText(platform::TextField* text, bool rememberedOnly) {
    auto it = _textRuns.find(text);
    if (it == _textRuns.end()) return;
    GameTweenManager* tm = GameGlobal::tweenManager;
    auto& list = rememberedOnly ? it->second.remembered : it->second.tweens;
    if (tm)
        for (const auto& t : list) tm->removeTween(t);
    if (rememberedOnly) {
        it->second.remembered.clear();
        ++it->second.chain; // what was left of that run must not go on
    } else {
        _textRuns.erase(it);
    }
}

// Smoke of the heating-up state.

void EffectManager::onSmokingStarted() {
    if (!s_OnSmokingAnimationElements) {
        s_OnSmokingAnimationElements = std::make_shared<SmokePlacement>();
        s_OnSmokingAnimationElements->y = GameWorldLevel::MONKEY_Y();
    }
    LevelStage* scene = GameGlobal::gameScene;
    if (auto smoke = animation("smoke")) {
        // Ends the earlier smoke first. This clears smokeStarted, which is why the flag is set at
        // the end of the method.
        if (_smoke) onSmokingEnded();
        _smoke = smoke;
        smoke->setUserScaleX(1.2f);
        smoke->setUserScaleY(1.5f);
        smoke->setX(static_cast<float>(320 - smoke->width() / 2));
        double y = s_OnSmokingAnimationElements->y;
        // The stored y belongs to the in-game layer, while the smoke goes on the scene layer, so
        // it is converted to global coordinates.
        if (scene && scene->layer(StageLayer::InGame))
            y = scene->layer(StageLayer::InGame)->localToGlobal({320, static_cast<float>(y)}).y;
        smoke->setY(static_cast<float>(y - smoke->height() / 2 - 100));
        smoke->setRotation(0);
        smoke->setLoop(true);
        smoke->setTouchable(false);
        if (scene && scene->layer(StageLayer::InGame)) {
            // Inserted at the index of the in-game layer, which moves that layer up by one and
            // leaves the smoke drawn behind it. A missing index, below 0, becomes 0.
            int at = scene->layer(StageLayer::Scene)->getChildIndex(scene->layer(StageLayer::InGame));
            scene->layer(StageLayer::Scene)->addChildAt(smoke, at < 0 ? 0 : at);
        }
        smoke->gotoAndPlay(0);
    }
    _heatingUpTxt->setText(RunSettings::locString("$HeatingUpTxt"));
    showTxt(_heatingUpTxt, true);
    GameGlobal::smokeStarted = true;
}

void EffectManager::onSmokingEnded() {
    GameGlobal::smokeStarted = false;
    if (!_smoke) return;
    _smoke->removeFromParent();
    _smoke->onRemoved();
    _smoke->dispose();
    _smoke.reset();
}

void EffectManager::unregisterGameEvents() {
    GameTweenManager* tm = GameGlobal::tweenManager;
    // Tweens go first, because their callbacks hold this object's pointer and must not run after
    // it is gone.
    for (auto& [text, run] : _textRuns) {
        if (tm) {
            for (const auto& t : run.tweens) tm->removeTween(t);
            for (const auto& t : run.remembered) tm->removeTween(t);
        }
    }
    _textRuns.clear();
    if (_fontsRegistered)
        for (const char* f : FONTS) platform::TextField::unregisterBitmapFont(f);
    _fontsRegistered = false;
    // The flag lets a second call, such as the destructor's after an explicit one, end here.
    if (!_listenersRegistered) return;
    _listenersRegistered = false;
    // The bus is touched only while it is still the level's; a replaced one may no longer exist.
    if (listenTarget_ && listenTarget_ == GameGlobal::levelBus())
        for (const auto& t : tokens_) listenTarget_->removeEventListener(t);
    listenTarget_ = nullptr;
    tokens_.clear();
    // Glows may also be listed in _animations, so the list is built without repeats and remove
    // runs once for each animation.
    std::vector<std::shared_ptr<pellix::Animation>> back;
    for (auto& g : _basketGlows)
        if (g) back.push_back(g);
    for (auto& a : _animations)
        if (std::find(back.begin(), back.end(), a) == back.end()) back.push_back(a);
    for (auto& a : back) {
        a->removeFromParent();
        a->remove();
    }
    _basketGlows = {};
    _animations.clear();
    onSmokingEnded();
    _ballEffects.clear();
    _rack = nullptr;
    for (auto* t : {&_bubblesLeftTxt, &_comboTxt, &_heatingUpTxt}) {
        if (*t) {
            (*t)->removeFromParent();
            (*t)->dispose();
            t->reset();
        }
    }
}

} // namespace pondaro
