/*
 * Hands out balls from one pool per type and gives each its colour and art. A level first calls
 * selectBallColors, since random colours are drawn from the four it fixes; createBall then finds
 * or makes the pool, takes a ball, names it and passes it to dress. The chosen colours and the
 * pools are the shared state, and dispose drops both, so colours must be picked again after it.
 */
#include "game/factory/BallFactory.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/components/GameUtil.h"
#include "game/managers/ObjectPool.h"
#include "game/objects/Ball.h"
#include "game/world/LevelServices.h"
#include "logging/Logger.h"
#include "pellix/display/Animation.h"
#include "pellix/resource/AnimationResource.h"

namespace pondaro {

// Each row gives type, class name, initial size and growth. The first row must stay the plain
// ball, because poolFor falls back to it. Keep the array size equal to the number of rows: spare
// rows would hold a null type, which the string comparison in poolFor cannot take.
const std::array<BallFactory::PoolSpec, 22>& BallFactory::s_ballObjectPool() {
    static const std::array<PoolSpec, 22> table = {{
        {"Ball", "Ball", 200, 20},
        {"fruit", "Ball", 100, 20},
        {"fire_ball", "FireBall", 50, 10},
        {"coin", "CoinBall", 50, 10},
        {"vine_ball", "VineBall", 20, 10},
        {"coconut", "CoconutBall", 20, 20},
        {"spawner_ball", "SpawnerBall", 10, 10},
        {"steel_ball", "SteelBall", 10, 10},
        {"mega_spawner_ball", "MegaSpawnerBall", 10, 10},
        {"hive_ball", "HiveBall", 10, 10},
        {"poacher_ball", "PoacherBall", 10, 10},
        {"adder_ball", "AdderBall", 10, 10},
        {"vineroot_ball", "VineRootBall", 10, 10},
        {"sparkly", "SparklyBall", 8, 2},
        {"lightning_ball", "LightningBall", 10, 10},
        {"rotator_one_l_ball", "RotatorBall_one_l", 20, 20},
        {"rotator_one_r_ball", "RotatorBall_one_r", 20, 20},
        {"tnt_ball", "TntBall", 20, 20},
        {"paint_ball", "PaintBall", 10, 10},
        {"rackbomb_ball", "RackBombBall", 10, 10},
        {"cloud_ball", "CloudBall", 5, 5},
        {"rowRammer_ball", "RowRammerBall", 5, 5},
    }};
    return table;
}

// Reads the colour chance from the level services, so these must be ready before a factory is
// built. Only three pools are made ahead; the others wait for the first ball of their type.
BallFactory::BallFactory() {
    _chanceOfRandomBalls = LevelServices::get().getNumber("gameSetting", "chanceOfRandomBalls", CHANCE_OF_RANDOM_BALLS);
    poolFor("Ball");
    poolFor("fruit");
    poolFor("fire_ball");
}

BallFactory::~BallFactory() { dispose(); }

bool BallFactory::isStandardBall(const std::string& value) {
    return std::find(ALL_COLORS.begin(), ALL_COLORS.end(), value) != ALL_COLORS.end();
}

// Starts from pink, purple, orange and blue and may swap two of them. With a chance of 0.2, a
// first draw of 0.8 or less keeps all four. A draw of 0.9 turns purple into navy, and a second
// draw of 0.7 also turns blue into green. Green therefore never comes without navy.
nlohmann::json BallFactory::selectBallColors() {
    _colorsInUse = std::array<std::string, 4>{ALL_COLORS[0], ALL_COLORS[1], ALL_COLORS[2], ALL_COLORS[3]};
    nlohmann::json answer = nlohmann::json::object();
    if (GameUtil::getSeededRandom() <= 1 - _chanceOfRandomBalls) return answer;
    (*_colorsInUse)[1] = "navy";
    answer["purple"] = "navy";
    if (GameUtil::getSeededRandom() <= 0.5) return answer;
    (*_colorsInUse)[3] = "green";
    answer["blue"] = "green";
    return answer;
}

std::string BallFactory::getRandomColor() {
    if (!_colorsInUse) throw std::logic_error(COLORS_NOT_SELECTED);
    // A draw of 0.3 gives floor(1.2) = 1, the second colour; the min below keeps a draw of exactly
    // 1 from indexing past the fourth.
    auto index = static_cast<size_t>(std::floor(GameUtil::getSeededRandom() * 4));
    return (*_colorsInUse)[std::min<size_t>(index, 3)];
}

// Maps a default colour to the one standing in its place: "purple" is at position 1, so it becomes
// "navy" after that swap. Navy, green and unknown names give "none". Before the colours are
// picked, a default colour comes back unchanged.
std::string BallFactory::lookupFilteredColor(const std::string& color) const {
    auto it = std::find(ALL_COLORS.begin(), ALL_COLORS.end(), color);
    if (it == ALL_COLORS.end()) return "none";
    auto pos = static_cast<size_t>(it - ALL_COLORS.begin());
    if (pos > 3) return "none";
    return _colorsInUse ? (*_colorsInUse)[pos] : color;
}

std::array<std::string, 4> BallFactory::getBallColorsInUse() const {
    static const auto log = qdk::Logger::getLogger<BallFactory>();
    // Before the selection this answers four empty strings, where getRandomColor throws.
    std::array<std::string, 4> colors = _colorsInUse.value_or(std::array<std::string, 4>{});
    log->debug("ball factory: " + colors[0] + "," + colors[1] + "," + colors[2] + "," + colors[3]);
    return colors;
}

ObjectPool* BallFactory::pool(const std::string& type) const {
    auto it = _objectPools.find(type);
    return it == _objectPools.end() ? nullptr : it->second.get();
}

ObjectPool& BallFactory::poolFor(const std::string& type) {
    const auto& table = s_ballObjectPool();
    // The search skips the first row, and a type it does not find takes that row.
    auto entry = std::find_if(table.begin() + 1, table.end(), [&](const PoolSpec& s) { return type == s.type; });
    if (entry == table.end()) entry = table.begin();
    // Keyed by the row's type, not the requested one, so all unlisted types share the "Ball" pool,
    // and pool() answers nullptr for their own names.
    auto& slot = _objectPools[entry->type];
    if (!slot)
        slot = std::make_unique<ObjectPool>(ObjectPool::BALL_CLASS_PREFIX + entry->className, entry->initial,
                                            entry->growth);
    return *slot;
}

std::shared_ptr<Ball> BallFactory::createBall(const std::string& type, const std::string& color) {
    std::shared_ptr<Ball> ball;
    try {
        ball = poolFor(type).getAvailableObject();
    } catch (const std::exception& e) {
        // Only the pool's failure is wrapped with the type. dress runs outside the try, so the
        // logic_error for unpicked colours reaches the caller as it is.
        throw std::runtime_error(std::string(e.what()) + " - Failed to create a ball of type :" + type);
    }
    ball->color = color;
    // Name and colour must be set before dress, which chooses the skin from them.
    ball->setName(type);
    dress(*ball);
    return ball;
}

// Picks a skin by name for the kinds listed here and leaves it empty for the rest. A standard ball
// or fruit without a colour draws a random one, so the colours must have been picked.
void BallFactory::dress(Ball& ball) {
    const std::string& name = ball.name();
    std::string skin;
    bool still = true;
    if (name == Ball::TYPE_STANDARD) {
        ball._bonusBall = Ball::TYPE_FRUIT;
        if (ball.color == Ball::COLOR_NONE) ball.color = getRandomColor();
        skin = "ball_" + ball.color;
    } else if (name == Ball::TYPE_CONTAINED_COIN) {
        ball._bonusBall = Ball::TYPE_COIN;
        skin = ball.color + "_coin";
        still = false;
    } else if (name == Ball::TYPE_FRUIT) {
        ball._bonusBall = Ball::TYPE_FRUIT;
        if (ball.color == Ball::COLOR_NONE) ball.color = getRandomColor();
        skin = "fruit_" + ball.color;
        ball.rotAllowed = true;
    } else if (name == Ball::TYPE_SPOILED) {
        ball._bonusBall = Ball::TYPE_FRUIT_SPOILED;
        skin = "ball_" + ball.color + "_bad";
    } else if (name == Ball::TYPE_FRUIT_SPOILED) {
        ball._bonusBall = Ball::TYPE_FRUIT;
        skin = "fruit_bad";
    } else if (name == Ball::TYPE_RAINBOW) {
        ball._bonusBall = Ball::TYPE_FRUIT;
        ball.color = Ball::COLOR_RAINBOW;
        skin = "ball_rainbow";
    }
    // Sets the art half its size left and up from the ball's origin: 40 by 40 art goes to (-20,
    // -20). The left rotator goes to the right instead, (20, -20), and the adder has a fixed
    // height.
    auto placeOwn = [&](const std::shared_ptr<pellix::Animation>& art) {
        if (!art) return;
        if (name == Ball::TYPE_ROTATOR_1_L) {
            art->setX(art->width() / 2);
            art->setY(-art->height() / 2);
        } else if (name == Ball::TYPE_ADDER) {
            art->setX(-art->width() / 2);
            art->setY(-67);
        } else {
            art->setX(-art->width() / 2);
            art->setY(-art->height() / 2);
        }
        // A pooled ball may already carry this art, so it is added only if its parent is something
        // else.
        if (art->parent() != &ball) ball.addChild(art);
    };
    if (skin.empty()) {
        // The kinds with their own class built their skin once, in their constructor.
        placeOwn(ball.anim ? ball.anim : ball.bitmap());
        return;
    }
    auto resource = LevelServices::get().animationResource("BallAnimation");
    // Without the resource or the skin the ball gets no new art, but its colour and bonus kind are
    // already set.
    if (!resource || !resource->hasAnimation(skin)) return;
    auto art = resource->getInstance(skin);
    // Still art is stopped on frame 0 and becomes the bitmap; the coin's art is not stopped and
    // goes into anim.
    if (still) {
        art->gotoAndStop(0);
        ball.setBitmap(art);
    } else {
        ball.anim = art;
    }
    placeOwn(art);
}

void BallFactory::dispose() {
    _colorsInUse.reset();
    // The pools move out of the member first, so code reached from cleanUp finds no pool here. A
    // repeated call, such as the destructor's after an explicit one, loops over nothing.
    auto pools = std::move(_objectPools);
    _objectPools.clear();
    for (auto& [type, pool] : pools) pool->cleanUp();
}

} // namespace pondaro
