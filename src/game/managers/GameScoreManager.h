#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/EventDispatcher.h"

namespace platform {
class TextField;
}

namespace pondaro {

class Hummingbird;
class LevelDef;

// The score of one level: pops, baskets, bird bounces, and the star events.
class GameScoreManager {
public:
    explicit GameScoreManager(LevelDef* levelDef);
    ~GameScoreManager();

    void cleanup();
    int levelScore() const { return _levelScore; }
    // Never below 0; sends "score" and the star events.
    void addScore(int delta, double x, double y);
    void setLevelScore(int score) { _levelScore = score < 0 ? 0 : score; }
    void setPopScore(int score) { _scoreBubblePop = score; }
    unsigned numConsecutiveShots() const { return _numConsecutiveShots; }

protected:
    int _scoreBubblePop = 0;
    int _scoreBubblePopBonus = 0;
    unsigned _scoreMediumBasket = 250;
    unsigned _scoreHighBasket = 500;
    unsigned _numConsecutiveShots = 0;
    int _levelScore = 0;
    LevelDef* _levelDef;
    std::map<Hummingbird*, int> _splitterData;
    std::vector<std::shared_ptr<platform::TextField>> _texts;
    std::vector<platform::ListenerToken> tokens_;
};

} // namespace pondaro
