/*
 * Computes curve points and easing, and draws random numbers from named streams. Each draw goes
 * straight to platform::Random; SEED_GAME only decides whether seed numbers are also copied
 * between GameGlobal and s_seed.
 */
#include "game/components/GameUtil.h"

#include "platform/ResetList.h"

#include <cmath>
#include <numbers>

#include "game/world/GameGlobal.h"
#include "platform/MainLoop.h"

namespace pondaro {

namespace {
// The book-keeping generator of the seeded draw: both fields stay 1000, no draw reads them.
struct SeedState {
    int32_t seed = 1000;
    int32_t currentSeed = 1000;
};
SeedState s_seed;
} // namespace

// Repeated interpolation: the curve starts at a, ends at c and is only pulled towards b. With
// values 0, 10, 0 and t 0.5, both inner points are 5, and so is the result.
Vector2 GameUtil::getBezierPointV2(const Vector2& a, const Vector2& b, const Vector2& c, double t) {
    Vector2 p = Vector2::lerp(a, b, t);
    Vector2 q = Vector2::lerp(b, c, t);
    return Vector2::lerp(p, q, t);
}

Vector2 GameUtil::getBezierPointExV2(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d, double t) {
    Vector2 ab = Vector2::lerp(a, b, t), bc = Vector2::lerp(b, c, t), cd = Vector2::lerp(c, d, t);
    return Vector2::lerp(Vector2::lerp(ab, bc, t), Vector2::lerp(bc, cd, t), t);
}

// Equals (1 - cos(pi t)) / 2: 0 gives 0, 0.25 about 0.146, 0.5 gives 0.5 and 1 gives 1. Beyond 1
// it falls again, so t belongs in 0 to 1.
double GameUtil::getEaseInOut(double t) { return (std::cos(std::numbers::pi * t + std::numbers::pi) + 1) / 2; }

double GameUtil::getRandom(const std::string& stream) { return platform::Random::nextDouble(stream); }

// Both branches take exactly one number from the stream, so the flag does not shift later draws.
double GameUtil::getSeededRandom(const std::string& stream) {
    if (GameGlobal::SEED_GAME) {
        s_seed.seed = static_cast<int32_t>(GameGlobal::currentSeed);
        double r = platform::Random::nextDouble(stream);
        GameGlobal::currentSeed = static_cast<uint32_t>(s_seed.currentSeed);
        return r;
    }
    return platform::Random::nextDouble(stream);
}

void GameUtil::setGameSeed() {
    s_seed.seed = GameGlobal::SEED_GAME
                      ? 1000
                      : static_cast<int32_t>(static_cast<uint32_t>(platform::MainLoop::instance().clock().wallMs()));
    GameGlobal::currentSeed = static_cast<uint32_t>(s_seed.seed);
}

void GameUtil::resetForTests() { s_seed = {}; }

namespace {
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::pondaro, "GameUtil", [] { GameUtil::resetForTests(); });
} // namespace

} // namespace pondaro
