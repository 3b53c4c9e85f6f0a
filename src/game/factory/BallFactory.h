#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pondaro {

class Ball;
class ObjectPool;

// Makes every bubble of a level from its pools, and fixes and answers the level's colours.
class BallFactory {
public:
    static inline const std::array<std::string, 6> ALL_COLORS = {"pink", "purple", "orange", "blue", "navy", "green"};
    static constexpr double CHANCE_OF_RANDOM_BALLS = 0.2;
    static inline const std::string COLORS_NOT_SELECTED = " Game Colors not selected yet! - call 'selectGameColors' ";

    struct PoolSpec {
        const char* type;
        const char* className;
        unsigned initial;
        unsigned growth;
    };
    static const std::array<PoolSpec, 22>& s_ballObjectPool();

    BallFactory();
    ~BallFactory();
    BallFactory(const BallFactory&) = delete;
    BallFactory& operator=(const BallFactory&) = delete;

    static bool isStandardBall(const std::string& value);
    // The level's four colours; the answer maps each replaced colour to its replacement
    // ({"purple": "navy"}, {"purple": "navy", "blue": "green"} or {}).
    nlohmann::json selectBallColors();
    // Throws std::logic_error(COLORS_NOT_SELECTED) before the colours are picked.
    std::string getRandomColor();
    std::string lookupFilteredColor(const std::string& color) const;
    std::array<std::string, 4> getBallColorsInUse() const;
    bool colorsSelected() const { return _colorsInUse.has_value(); }
    // Throws std::runtime_error naming the type when its pool cannot make the ball.
    std::shared_ptr<Ball> createBall(const std::string& type, const std::string& color = "none");
    void dispose();

    double chanceOfRandomBalls() const { return _chanceOfRandomBalls; }
    // The pool of a type, or nullptr when none was made yet.
    ObjectPool* pool(const std::string& type) const;

private:
    ObjectPool& poolFor(const std::string& type);
    void dress(Ball& ball);

    std::optional<std::array<std::string, 4>> _colorsInUse;
    double _chanceOfRandomBalls = CHANCE_OF_RANDOM_BALLS;
    std::map<std::string, std::unique_ptr<ObjectPool>> _objectPools;
};

} // namespace pondaro
