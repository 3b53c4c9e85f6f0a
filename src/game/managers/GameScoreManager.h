#pragma once
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/EventDispatcher.h"

namespace platform {
class TextField;
}

namespace pondaro {

class Ball;
class Hummingbird;
class LevelDef;

// The score of one level: pops, baskets, bird bounces, and the star events.
class GameScoreManager {
public:
    // Reads "popScore" and "popBonusScore" and listens on the scene.
    explicit GameScoreManager(LevelDef* levelDef);
    ~GameScoreManager();

    void cleanup();
    int levelScore() const { return _levelScore; }
    // Never below 0; announces stars earned or lost.
    void setLevelScore(int score);
    // A score that reaches a star value earns that star (the level definition's star level).
    unsigned getStarLevel(unsigned score) const;
    unsigned getPointsForLevelStars(int stars) const;
    unsigned numConsecutiveShots() const { return _numConsecutiveShots; }
    void setNumConsecutiveShots(unsigned value) { _numConsecutiveShots = value; }
    int bubblePopScore() const { return _scoreBubblePop; }
    // Also sets the shot combo to 0.
    void setBubblePopScore(int score);
    void onBallInBasket(platform::Event& event);
    // The coins the level's coin balls paid into the wallet so far (in play and in the coin bonus).
    int coinsFromBalls() const { return coinsFromBalls_; }

protected:
    void onRackHitSuccess();
    void onExplode(Ball* ball);
    void onBallHitHummingbird(Ball* ball, Hummingbird* bird);
    void split(Ball& ball, Hummingbird* bird);
    void payCoinBall(int index, double anchorX, double anchorY);
    void sendScore(int delta, double x, double y);

    int _scoreBubblePop = 0;
    int _scoreBubblePopBonus = 0;
    unsigned _scoreMediumBasket = 250;
    unsigned _scoreHighBasket = 500;
    unsigned _numConsecutiveShots = 0;
    int _levelScore = 0;
    LevelDef* _levelDef;
    std::map<Hummingbird*, int> _splitterData;
    std::vector<std::shared_ptr<platform::TextField>> _texts;
    std::array<int, 3> _coinCounts{};
    int coinsFromBalls_ = 0;
    std::vector<platform::ListenerToken> tokens_;
    platform::EventDispatcher* listenTarget_ = nullptr;
};

} // namespace pondaro
