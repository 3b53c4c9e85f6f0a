#include "game/world/LevelServices.h"

namespace pondaro {

namespace {
std::shared_ptr<LevelServices>& current() {
    static std::shared_ptr<LevelServices> s = std::make_shared<LevelServices>();
    return s;
}
} // namespace

LevelServices& LevelServices::get() { return *current(); }

void LevelServices::set(std::shared_ptr<LevelServices> services) {
    current() = services ? std::move(services) : std::make_shared<LevelServices>();
}

void LevelServices::resetForTests() { current() = std::make_shared<LevelServices>(); }

} // namespace pondaro
