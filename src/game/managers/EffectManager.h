/*
 * Declares the class that holds timed ball effects and floating texts. Entries go into
 * _ballEffects through queueBallEffect, and gameUpdate takes in the elapsed time. The ballEffect_
 * methods receive the queued entry together with its ball, so place and rack cell travel with the
 * effect. Texts are kept apart from that queue, in _textRuns, with the tweens of their run. The
 * rack, the balls and the listener target are plain pointers, which keep nothing alive.
 */
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"

namespace pellix {
class Animation;
}
namespace platform {
class TextField;
}

namespace pondaro {

class Ball;
class BallRack;
struct GameTween;

// Queued ball effects (pops, blasts, releases), the end of a turn, and floating texts.
class EffectManager {
public:
    // These numbers go into effectType as plain ints, so the compiler accepts any value there. A
    // new kind needs an unused number; 0 to 11 are taken.
    static constexpr int QUEUED_BALL_EFFECT_FIRE_EXPLODE = 0;
    static constexpr int QUEUED_BALL_EFFECT_LIGHTNING_EXPLODE = 1;
    static constexpr int QUEUED_BALL_EFFECT_POP_EXPLODE = 2;
    static constexpr int QUEUED_BALL_EFFECT_RELEASE_BALL = 3;
    static constexpr int QUEUED_BALL_EFFECT_FIRE_WALL_HIT = 4;
    static constexpr int QUEUED_BALL_EFFECT_BOMB_EXPLODE = 5;
    static constexpr int QUEUED_BALL_EFFECT_COCONUT_EXPLODE = 6;
    static constexpr int QUEUED_BALL_EFFECT_BOMB_EXPLODE_REMOVE = 7;
    static constexpr int QUEUED_BALL_EFFECT_PAINT_EXPLODE = 8;
    static constexpr int QUEUED_BALL_EFFECT_STEEL_EXPLODE = 9;
    static constexpr int QUEUED_BALL_EFFECT_VINE_WITHER = 10;
    static constexpr int QUEUED_BALL_EFFECT_ADDER_HAZARD_BALL_ADD = 11;

    // One queued effect. The entry does not keep its ball alive, while position and cell are held
    // by value and do not follow the ball when it moves. An entry left at its defaults reads as a
    // fire explosion, because effectType 0 is QUEUED_BALL_EFFECT_FIRE_EXPLODE.
    struct BallEffectEntry {
        Ball* ball = nullptr;
        int effectType = 0;
        double triggerTime = 0;
        double xPos = 0;
        double yPos = 0;
        int rackX = 0;
        int rackY = 0;
        bool dontResetOnFire = false;
    };
    using AnimationCallback = std::function<void(const nlohmann::json& params)>;

    EffectManager();
    ~EffectManager();

    BallRack* rack() const { return _rack; }
    // The queue runs only once the rack is set.
    void setRack(BallRack* rack) { _rack = rack; }
    // The default cell 0, 0 is also a real cell, the first of the top row, so an effect that
    // depends on its cell needs both values passed.
    void queueBallEffect(Ball* ball, int effectType, double triggerTime, double xPos, double yPos, int rackX = 0,
                         int rackY = 0, bool dontResetOnFire = false);
    void gameUpdate(double deltaTime);
    size_t getNumQueuedBallEffects() const { return _ballEffects.size(); }
    void setLevelComplete(bool value) { _levelComplete = value; }
    // A text of its own (font "TikiFont"), disposed when it has shown.
    void showTxt(const std::string& text, bool newText = false, double xPos = 320, double yPos = 480, int type = 1,
                 double spd = 1);
    // The text object is shared with the caller. The default 320, 480 is the middle of the 640 by
    // 960 area in which FTUEManager.cpp centres its sprite.
    void showTxt(const std::shared_ptr<platform::TextField>& text, bool newText = false, double xPos = 320,
                 double yPos = 480, int type = 1, double spd = 1);
    bool levelComplete() const { return _levelComplete; }
    // Where the smoke of the heating-up state stands (x, y, rotation), built with the first smoke.
    struct SmokePlacement {
        double x = 320, y = 0, rotation = 0;
    };
    // One placement for the whole program, not one per manager. The pointer starts empty, so test
    // it before reading.
    static inline std::shared_ptr<SmokePlacement> s_OnSmokingAnimationElements;
    // Without a callback the std::function is empty and callbackParams is a JSON null, so the
    // function has to be tested before it is called.
    std::shared_ptr<pellix::Animation>
    playEffectAtWorldPosition(const std::string& effectName, double x, double y, double depth = -150,
                              bool flipX = false, bool flipY = false, AnimationCallback callback = nullptr,
                              const nlohmann::json& callbackParams = nullptr, const std::string& id = "BallAnimation");
    void ballEffect_PopExplode(BallEffectEntry& entry, Ball* ball);
    void ballEffect_ReleaseBall(BallEffectEntry& entry, Ball* ball);
    void ballEffect_FireBallHitWall(BallEffectEntry& entry, Ball* ball);
    void ballEffect_VineWither(BallEffectEntry& entry, Ball* ball);
    void ballEffect_AdderHazardAddBall(BallEffectEntry& entry, Ball* ball);
    void onPlasmaAnimComplete(Ball* ball);
    void onBallInBasket(platform::Event& event);
    void cacheAllAnimations() {}
    void unregisterGameEvents();

    unsigned updateCount() const { return _updateCount; }

protected:
    struct TextRun {
        std::vector<std::shared_ptr<GameTween>> tweens; // of the running chain
        std::vector<std::shared_ptr<GameTween>> remembered;
        uint64_t chain = 0;
        double x = 0, y = 0, spd = 1;
        int type = 1;
        bool disposeAtEnd = false;
    };
    void explodeEffect(BallEffectEntry& entry, Ball* ball);
    void topRowCheck(const BallEffectEntry& entry, Ball* ball);
    void winCheck();
    void comboCheck();
    void startText(const std::shared_ptr<platform::TextField>& text, bool remember, double x, double y, int type,
                   double spd, bool disposeAtEnd, bool exitOnly);
    void textPhase(const std::shared_ptr<platform::TextField>& text, uint64_t chain, int phase);
    void finishText(const std::shared_ptr<platform::TextField>& text);
    void cancelText(platform::TextField* text, bool rememberedOnly);
    void track(const std::shared_ptr<pellix::Animation>& anim);
    void driveAnimations();
    void onSmokingStarted();
    void onSmokingEnded();
    void onWallHit(Ball* ball);
    std::shared_ptr<pellix::Animation> animation(const std::string& name, const std::string& id = "BallAnimation");
    void dispatchGame(const std::string& type, nlohmann::json value = 0);

    BallRack* _rack = nullptr;
    std::vector<BallEffectEntry> _ballEffects;
    bool _levelComplete = false;
    unsigned _numFruitDroppedThisTurn = 0;
    unsigned _numBubblesPoppedThisTurn = 0;
    unsigned _updateCount = 0;
    std::vector<platform::ListenerToken> tokens_;
    platform::EventDispatcher* listenTarget_ = nullptr;
    bool _listenersRegistered = false;
    std::vector<std::shared_ptr<pellix::Animation>> _animations;
    std::array<std::shared_ptr<pellix::Animation>, 3> _basketGlows;
    std::array<double, 3> _basketY{560, 550, 560};
    std::shared_ptr<platform::TextField> _bubblesLeftTxt;
    std::shared_ptr<platform::TextField> _comboTxt;
    std::shared_ptr<platform::TextField> _heatingUpTxt;
    // Keyed by address, which does not keep the text alive: an entry left behind after its text is
    // freed could be taken for a new text at the same address.
    std::map<platform::TextField*, TextRun> _textRuns;
    uint64_t _nextChain = 0;
    std::shared_ptr<pellix::Animation> _smoke;
    bool _fontsRegistered = false;
    bool runRemember_ = false;
};

} // namespace pondaro
