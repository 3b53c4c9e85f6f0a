/*
 * Turns events from the scene's bus into the level's score, bird changes, basket texts and coin
 * payments. Rack hits raise a shot combo and a miss clears it, and the combo scales the points of
 * each exploding ball. Points from bird bounces wait on the ball itself until it lands in a
 * basket. Pops and baskets update the total through setLevelScore first and report it through
 * sendScore after, so the event carries the new total.
 */
#include "game/managers/GameScoreManager.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "game/components/GameUtil.h"
#include "game/definition/LevelDef.h"
#include "game/events/BallEvent.h"
#include "game/events/BallHitHummingbirdEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ScoreEvent.h"
#include "game/factory/BallFactory.h"
#include "game/gamemode/GameMode.h"
#include "game/gamemode/LevelSceneHooks.h"
#include "game/managers/EffectManager.h"
#include "game/objects/Ball.h"
#include "game/objects/Hummingbird.h"
#include "game/ports/LevelStage.h"
#include "game/world/GameGlobal.h"
#include "game/world/GameWorldLevel.h"
#include "game/world/LevelServices.h"
#include "game/world/PinRack.h"
#include "kit/RunSettings.h"
#include "pellix/Pellix.h"
#include "platform/display/TextField.h"

namespace pondaro {

namespace {
// The shot combo at which a bird is upgraded, and to what.
struct Award {
    unsigned combo;
    const char* award;
};
// Matched by exact combo in onRackHitSuccess: the fourth hit in a row changes the bird to _2x, the
// sixth to _splitter. Past 24 no row matches and the bird gets no further change.
constexpr std::array<Award, 24> BONUS_APPEARING_LOGIC = {{
    {1, ""},   {2, ""},          {3, ""},  {4, "2x"},        {5, ""},    {6, "Splitter"}, {7, ""},    {8, ""},
    {9, "2x"}, {10, ""},         {11, ""}, {12, "Splitter"}, {13, ""},   {14, ""},        {15, "2x"}, {16, ""},
    {17, ""},  {18, "Splitter"}, {19, ""}, {20, ""},         {21, "2x"}, {22, ""},        {23, ""},   {24, "Splitter"},
}};
constexpr int SPLITTER_HUMMINGBIRD_NUM_SPLITS = 5;

struct BasketSpot {
    unsigned points;
    double x, y;
};
// Indexed by what getBasketIndex returns, so the rows must keep that numbering. The y values are
// taken before anchorYOffset is added.
constexpr std::array<BasketSpot, 3> BASKETS = {{{250, 100, 870}, {500, 320, 890}, {250, 540, 870}}};

double anchorYOffset() {
    auto* root = pellix::Pellix::current();
    return root && root->tallFactor != 1 ? root->extraHeight : 0;
}

// The number a text shows, read back the way quick landings add up (0 for anything else).
int shownNumber(const platform::TextField& t) { return std::atoi(t.text().c_str()); }
} // namespace

GameScoreManager::GameScoreManager(LevelDef* levelDef) : _levelDef(levelDef) {
    auto& services = LevelServices::get();
    _scoreBubblePop = services.getInt("gameSetting", "popScore", 10);
    _scoreBubblePopBonus = services.getInt("gameSetting", "popBonusScore", 10);
    // Slots 0 to 2 hold the basket score texts and 3 to 5 the coin texts, each created on first
    // use. Sized before the early return because onBallInBasket is public and indexes it even if
    // there was no scene to listen on.
    _texts.resize(6);
    auto* scene = GameGlobal::gameScene;
    if (!scene) return;
    // Writes the score directly instead of through setLevelScore, so a new game sends no star
    // event. The count in coinsFromBalls_ carries on.
    tokens_.push_back(scene->bus().addEventListener(GameEvent::NEW_GAME, [this](platform::Event&) {
        _numConsecutiveShots = 0;
        _levelScore = 0;
        _splitterData.clear();
    }));
    tokens_.push_back(
        scene->bus().addEventListener(BallEvent::RACK_HIT_SUCCESS, [this](platform::Event&) { onRackHitSuccess(); }));
    tokens_.push_back(scene->bus().addEventListener(BallEvent::RACK_HIT_MISS, [this](platform::Event&) {
        _numConsecutiveShots = 0;
        sendGameEvent(GameEvent::BIRD_DISAPPEAR);
    }));
    tokens_.push_back(scene->bus().addEventListener(
        BallEvent::EXPLODE, [this](platform::Event& e) { onExplode(static_cast<BallEvent&>(e).ball); }));
    tokens_.push_back(
        scene->bus().addEventListener(BallEvent::BALL_IN_BASKET, [this](platform::Event& e) { onBallInBasket(e); }));
    tokens_.push_back(
        scene->bus().addEventListener(BallHitHummingbirdEvent::BALL_HIT_HUMMINGBIRD, [this](platform::Event& e) {
            auto& hit = static_cast<BallHitHummingbirdEvent&>(e);
            onBallHitHummingbird(hit.ball, hit.hummingbird);
        }));
    listenTarget_ = &scene->bus();
}

GameScoreManager::~GameScoreManager() { cleanup(); }

// Compares the rank before and after the change, so a jump over several ranks sends one event with
// the final rank. Without a level definition both ranks are 0 and nothing is sent.
void GameScoreManager::setLevelScore(int score) {
    unsigned oldRank = _levelDef ? _levelDef->getRankFromScore(static_cast<unsigned>(_levelScore)) : 0;
    _levelScore = score < 0 ? 0 : score;
    unsigned newRank = _levelDef ? _levelDef->getRankFromScore(static_cast<unsigned>(_levelScore)) : 0;
    if (newRank > oldRank)
        sendGameEvent(GameEvent::STAR_EARNED, newRank);
    else if (newRank < oldRank)
        sendGameEvent(GameEvent::STAR_REMOVED, newRank);
}

unsigned GameScoreManager::getStarLevel(unsigned score) const { return _levelDef ? _levelDef->getStarLevel(score) : 0; }

unsigned GameScoreManager::getPointsForLevelStars(int stars) const {
    return _levelDef ? _levelDef->getScoreFromStars(stars) : 0;
}

void GameScoreManager::setBubblePopScore(int score) {
    _scoreBubblePop = score;
    _numConsecutiveShots = 0;
}

void GameScoreManager::onRackHitSuccess() {
    ++_numConsecutiveShots;
    sendGameEvent(GameEvent::BIRD_APPEAR);
    for (const Award& row : BONUS_APPEARING_LOGIC) {
        if (row.combo != _numConsecutiveShots) continue;
        std::string award = row.award;
        if (award == "2x")
            sendGameEvent(GameEvent::BIRD_CHANGE, "_2x");
        else if (award == "Splitter")
            sendGameEvent(GameEvent::BIRD_CHANGE, "_splitter");
    }
}

void GameScoreManager::onExplode(Ball* ball) {
    GameWorldLevel* world = GameGlobal::world;
    if (world && world->gameOver()) return;
    if (GameGlobal::currentGameMode == GameMode::GM_BONUS || GameGlobal::currentGameMode == GameMode::GM_COIN_BONUS)
        return;
    // With both settings at 10 and a combo of 3, each ball gives 10 + 10 * 3 = 40.
    int points = _scoreBubblePop + _scoreBubblePopBonus * static_cast<int>(_numConsecutiveShots);
    setLevelScore(_levelScore + points);
    double x = ball ? ball->x() : std::nan("");
    double y = ball ? ball->y() : std::nan("");
    sendScore(points, x, y);
}

// Bounces pay 25, 50, then 100 from the third on, and a 2x bird doubles that, so a second bounce
// off one pays 100. The sum stays on the ball and reaches the level score only through
// onBallInBasket.
void GameScoreManager::onBallHitHummingbird(Ball* ball, Hummingbird* bird) {
    if (!ball) return;
    ++ball->numHeadBounces;
    unsigned points = ball->numHeadBounces == 1 ? 25 : ball->numHeadBounces == 2 ? 50 : 100;
    std::string birdName = bird ? bird->name() : std::string();
    if (birdName == "hummingbird_2x") points *= 2;
    if (birdName == "hummingbird_splitter") split(*ball, bird);
    ball->accumulatedShotScore += points;
}

void GameScoreManager::split(Ball& ball, Hummingbird* bird) {
    if (GameGlobal::ballFactory) {
        std::shared_ptr<Ball> copy = GameGlobal::ballFactory->createBall(ball.name(), ball.color);
        if (copy) {
            copy->color = ball.color;
            copy->setPosition2D(ball.x(), ball.y());
            copy->isColliding = ball.isColliding;
            double r1 = GameUtil::getSeededRandom();
            double r2 = GameUtil::getSeededRandom();
            // For draws between 0 and 1 the copy mirrors the sideways speed give or take 50, and
            // its yspd ends 50 to 150 lower. An xspd of 80 with r1 at 0.7 gives -80 + 20 = -60.
            copy->xspd = -ball.xspd + (r1 - 0.5) * 100;
            copy->yspd = ball.yspd + (-r2 - 0.5) * 100;
            copy->setPhysicsMode(Ball::PHYSICS_DROPPING);
            copy->active = true;
            copy->dynamic = true;
            if (GameGlobal::gameScene) GameGlobal::gameScene->addBallToArray(copy);
        }
    }
    // A bird seen for the first time starts at 0. The bounce counts even if no copy was made, and
    // the fifth one calls changePin and restarts the count.
    int& splits = _splitterData[bird];
    if (++splits >= SPLITTER_HUMMINGBIRD_NUM_SPLITS) {
        GameWorldLevel* world = GameGlobal::world;
        if (world && world->pinRack()) world->pinRack()->changePin(bird);
        splits = 0;
    }
}

void GameScoreManager::onBallInBasket(platform::Event& event) {
    Ball* ball = static_cast<BallEvent&>(event).ball;
    GameWorldLevel* world = GameGlobal::world;
    if (!ball || !world || !world->pinRack()) return;
    int index = world->pinRack()->getBasketIndex(*ball);
    if (index < 0 || index > 2) return;
    const BasketSpot& spot = BASKETS[static_cast<size_t>(index)];
    double ax = spot.x;
    double ay = spot.y + anchorYOffset();
    if (ball->name() == Ball::TYPE_COIN) {
        payCoinBall(index, ax, ay);
        return;
    }
    // In the middle basket, 75 gathered from two bounces gives 500 + 75 = 575. A spoiled fruit
    // turns the whole sum negative, bounces included; setLevelScore stops the total at 0 while the
    // text and the event keep the full amount.
    int points = static_cast<int>(spot.points + ball->accumulatedShotScore);
    if (ball->name() == Ball::TYPE_FRUIT_SPOILED) points = -points;
    setLevelScore(_levelScore + points);

    auto& text = _texts[static_cast<size_t>(index)];
    if (!text) text = std::make_shared<platform::TextField>(200, 120, "", "ComboFont1", 30, 0xffffff, true);
    // A text that still has a parent is on display, so another landing adds to its number: 250
    // shown plus 300 gives 550. Otherwise the number starts over.
    int shown = text->parent() ? shownNumber(*text) + points : points;
    text->setText(std::to_string(shown));
    text->setColor(shown < 0 ? 0xFF0000 : 0x30F3D3);
    if (GameGlobal::effectManager) GameGlobal::effectManager->showTxt(text, true, ax, ay, 4);
    sendScore(points, ax, ay);
}

// Coin balls pay the wallet instead of the score, so the level total stays as it is and no
// ScoreEvent goes out.
void GameScoreManager::payCoinBall(int index, double ax, double ay) {
    GameWorldLevel* world = GameGlobal::world;
    int coins = LevelServices::get().getInt("gameSetting", "coinBallAward", 5);
    bool bonusRound = world && world->isBonusRound();
    LevelSceneHooks::get().addCoin(coins, "gameplay", bonusRound ? "coins_bonus_round" : "coins_drop",
                                   world ? world->levelName() : std::string());
    coinsFromBalls_ += coins;
    auto& text = _texts[static_cast<size_t>(3 + index)];
    if (!text) text = std::make_shared<platform::TextField>(300, 200, "", "TikiFont", 35, 0xffffff, true);
    int& count = _coinCounts[static_cast<size_t>(index)];
    count = text->parent() ? count + coins : coins;
    text->setText(std::to_string(count) + " " + RunSettings::locString("$coinDropInBasket"));
    if (GameGlobal::effectManager) GameGlobal::effectManager->showTxt(text, true, ax, ay + 20, 4);
}

void GameScoreManager::sendScore(int delta, double x, double y) {
    if (!GameGlobal::gameScene) return;
    ScoreEvent e(static_cast<unsigned>(_levelScore), delta, x, y);
    GameGlobal::gameScene->bus().dispatchEvent(e);
}

// Comparing the pointers first means a bus that is no longer the current one is not touched.
// Everything released is also emptied, so the destructor can run this again after an explicit call
// without further effect.
void GameScoreManager::cleanup() {
    if (listenTarget_ && listenTarget_ == GameGlobal::levelBus())
        for (const auto& t : tokens_) listenTarget_->removeEventListener(t);
    listenTarget_ = nullptr;
    tokens_.clear();
    for (auto& t : _texts) {
        if (!t) continue;
        t->removeFromParent();
        t->dispose();
        t.reset();
    }
    _levelDef = nullptr;
}

} // namespace pondaro
