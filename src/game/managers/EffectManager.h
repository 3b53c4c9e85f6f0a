#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/EventDispatcher.h"

namespace pellix {
class Animation;
}

namespace pondaro {

class Ball;
class BallRack;

// Queued ball effects (pops, blasts, releases), the end of a turn, and floating texts.
class EffectManager {
public:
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
    void queueBallEffect(Ball* ball, int effectType, double triggerTime, double xPos, double yPos, int rackX = 0,
                         int rackY = 0, bool dontResetOnFire = false);
    void gameUpdate(double deltaTime);
    size_t getNumQueuedBallEffects() const { return _ballEffects.size(); }
    void setLevelComplete(bool value) { _levelComplete = value; }
    void showTxt(const std::string& text, bool newText = false, double xPos = 320, double yPos = 480, int type = 1,
                 double spd = 1);
    std::shared_ptr<pellix::Animation> playEffectAtWorldPosition(const std::string& effectName, double x, double y,
                                                                 double depth = -150, bool flipX = false,
                                                                 bool flipY = false, AnimationCallback callback = nullptr,
                                                                 const nlohmann::json& callbackParams = nullptr,
                                                                 const std::string& id = "BallAnimation");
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
    BallRack* _rack = nullptr;
    std::vector<BallEffectEntry> _ballEffects;
    bool _levelComplete = false;
    unsigned _numFruitDroppedThisTurn = 0;
    unsigned _numBubblesPoppedThisTurn = 0;
    unsigned _updateCount = 0;
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
