#include "game/objects/Hummingbird.h"

#include <algorithm>

namespace pondaro {

// Least body of the flock keeper: no bird comes; a bird handed in leaves at once. The flight,
// the idle places and the catching of fruit come with the special bubbles.
Hummingbird::Hummingbird(const std::string& kind) : GameObject(kind), kind_(kind) {}
Hummingbird::~Hummingbird() = default;

void Hummingbird::resetLevel() {}
std::shared_ptr<Hummingbird> Hummingbird::createHummingbird(const std::string& kind) {
    return std::make_shared<Hummingbird>(kind);
}
std::shared_ptr<Hummingbird> Hummingbird::appear(Roster&, const std::string&, bool) { return nullptr; }

void Hummingbird::disappear(Hummingbird* bird, Roster& list, bool) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& b) { return b.get() == bird; }), list.end());
}
void Hummingbird::disappearOne(Roster& list) {
    if (!list.empty()) disappear(list.front().get(), list);
}
void Hummingbird::disappearAll(Roster& list, bool playSound) {
    while (!list.empty()) disappear(list.front().get(), list, playSound);
}
void Hummingbird::changeRandomTo(Roster&, const std::string&) {}
void Hummingbird::changeHummingbird(Roster&, Hummingbird* bird, const std::string& newKind) {
    if (bird) bird->kind_ = newKind;
}
std::string Hummingbird::printHummingbirdData() { return {}; }

const PinRack::CollisionRecord* Hummingbird::collisionTest(double ballX, double ballY, double) {
    double dx = nx - ballX, dy = ny - ballY;
    if (dx * dx + dy * dy > _collisionRadiusPlusBallRadiusSquared || tooCloseToLauncher()) return nullptr;
    auto& rec = sharedRecord();
    rec.type = "hummingbird";
    rec.dx = dx;
    rec.dy = dy;
    rec.obj = this;
    return &rec;
}
bool Hummingbird::flyToRackedBall(Ball*) { return false; }
bool Hummingbird::tooCloseToLauncher() const { return false; }
void Hummingbird::flyAwayFromCenter() {}
void Hummingbird::playAnimation(const std::string&) {}
void Hummingbird::playAnimationList(const std::vector<std::string>&) {}
void Hummingbird::playOutAnimation(const std::string&) {}
void Hummingbird::detach() {}
void Hummingbird::dispose() { GameObject::dispose(); }
void Hummingbird::onUpdate() {}

PinRack::CollisionRecord& Hummingbird::sharedRecord() {
    static PinRack::CollisionRecord record;
    return record;
}

} // namespace pondaro
