#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace pondaro {

class Ball;
class Hummingbird;

// The zone below the rack through which released balls fall: the level's hummingbirds (pins)
// and the rims of the three baskets.
class PinRack {
public:
    struct Rim {
        double x;
        double y;
        double radius;
    };
    // One contact: type "hummingbird" or "basket", the offset from the test point to the
    // object's centre, and the bird or the rim.
    struct CollisionRecord {
        std::string type;
        double dx = 0;
        double dy = 0;
        const void* obj = nullptr;
    };
    struct QuadraticRoots {
        double r1;
        double r2;
    };

    static constexpr double BALL_RADIUS = 25.5;
    static constexpr double TALL_DEVICE_BASKET_COLLISION_Y_ADJ = 5;
    static constexpr int NUM_BASKETS = 3;
    static constexpr std::array<Rim, 8> RIMS = {{{183, 860, 10},
                                                 {180, 894, 10},
                                                 {258, 907, 10},
                                                 {256, 884, 10},
                                                 {381, 883, 10},
                                                 {381, 905, 10},
                                                 {456, 862, 10},
                                                 {460, 893, 10}}};

    // Registers itself as the world's pin rack; the world must have its level definition.
    PinRack();
    virtual ~PinRack();
    PinRack(const PinRack&) = delete;
    PinRack& operator=(const PinRack&) = delete;

    // The first contact of a falling ball's move over `delta` seconds, walked in sub-steps
    // from its logical position along its speed; nullptr when none. nx, ny are not used.
    const CollisionRecord* collideBall(const Ball& ball, double nx, double ny, double delta);
    // 0 left, 1 centre, 2 right, -1 between or outside the baskets.
    int getBasketIndex(const Ball& ball) const;
    static int basketIndexAt(double x);
    int numBaskets() const { return NUM_BASKETS; }
    int numBirds() const;
    void disappearAll(bool playSound = true);
    void disappear(Hummingbird* pin);
    void changePin(Hummingbird* fromPin, const std::string& toName = "");
    void setOffset(double offsetX, double offsetY);
    void cleanup();
    void dispose();

    static double getDist(double dx, double dy);
    static double fastGetDist(double dx, double dy);
    static std::optional<QuadraticRoots> QuadraticFormula(double a, double b, double c);

    unsigned _numBirds = 0;
    bool fireMode() const { return fireMode_; }
    double colliderLine() const { return colliderLine_; }
    const std::array<Rim, 8>& rims() const { return rims_; }
    // The roster, or nullptr when the level allows no birds.
    std::vector<std::shared_ptr<Hummingbird>>* roster() { return roster_ ? &*roster_ : nullptr; }

    static CollisionRecord& sharedRecord();

protected:
    // One point of the walk, in the rack group's coordinates.
    virtual const CollisionRecord* testPoint(double x, double y);

private:
    void onBirdAppear(const std::string& value);
    void onBirdAttackRackedBall(const std::string& ballType, bool impulseBuy);

    std::optional<std::vector<std::shared_ptr<Hummingbird>>> roster_;
    bool fireMode_ = false;
    bool tall_ = false;
    double colliderLine_ = 0;
    std::array<Rim, 8> rims_ = RIMS;
    std::vector<platform::ListenerToken> tokens_;
    platform::EventDispatcher* listenTarget_ = nullptr;
};

} // namespace pondaro
