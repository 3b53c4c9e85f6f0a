/*
 * Makes balls of one class ahead of need and recycles them through two lists, available and in
 * use. The constructor finds the class's maker in a table and fills the first list;
 * getAvailableObject moves a ball to the second and releaseObject moves it back. Both moves, and
 * cleanUp, advance the ball's generation, which tells one use of the same object from the next.
 */
#include "game/managers/ObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include "game/objects/AdderBall.h"
#include "game/objects/Ball.h"
#include "game/objects/CloudBall.h"
#include "game/objects/CoconutBall.h"
#include "game/objects/CoinBall.h"
#include "game/objects/FireBall.h"
#include "game/objects/HazardSpawnerBall.h"
#include "game/objects/HiveBall.h"
#include "game/objects/LightningBall.h"
#include "game/objects/MegaSpawnerBall.h"
#include "game/objects/PaintBall.h"
#include "game/objects/PoacherBall.h"
#include "game/objects/RackBombBall.h"
#include "game/objects/RotatorBall_one_l.h"
#include "game/objects/RotatorBall_one_r.h"
#include "game/objects/RowRammerBall.h"
#include "game/objects/SparklyBall.h"
#include "game/objects/SpawnerBall.h"
#include "game/objects/SteelBall.h"
#include "game/objects/TntBall.h"
#include "game/objects/VineBall.h"
#include "game/objects/VineRootBall.h"
#include "logging/Logger.h"

namespace pondaro {

namespace {
// The maker's result is cast up to Ball so that one table can hold every class. The name is plain
// text, tied to T only by the line that passes both.
template <class T>
std::pair<const std::string, ObjectPool::Maker> entry(const char* name) {
    return {ObjectPool::BALL_CLASS_PREFIX + name, [] { return std::static_pointer_cast<Ball>(std::make_shared<T>()); }};
}
} // namespace

// Built on the first call and shared by all pools. Lookups need the full key: "FireBall" without
// the prefix is not found.
const std::map<std::string, ObjectPool::Maker>& ObjectPool::_classTable() {
    static const std::map<std::string, Maker> table = {
        entry<Ball>("Ball"),
        entry<FireBall>("FireBall"),
        entry<CoinBall>("CoinBall"),
        entry<VineBall>("VineBall"),
        entry<CoconutBall>("CoconutBall"),
        entry<SpawnerBall>("SpawnerBall"),
        entry<SteelBall>("SteelBall"),
        entry<MegaSpawnerBall>("MegaSpawnerBall"),
        entry<HiveBall>("HiveBall"),
        entry<PoacherBall>("PoacherBall"),
        entry<AdderBall>("AdderBall"),
        entry<VineRootBall>("VineRootBall"),
        entry<SparklyBall>("SparklyBall"),
        entry<LightningBall>("LightningBall"),
        entry<RotatorBall_one_l>("RotatorBall_one_l"),
        entry<RotatorBall_one_r>("RotatorBall_one_r"),
        entry<TntBall>("TntBall"),
        entry<PaintBall>("PaintBall"),
        entry<RackBombBall>("RackBombBall"),
        entry<CloudBall>("CloudBall"),
        entry<RowRammerBall>("RowRammerBall"),
        entry<HazardSpawnerBall>("HazardSpawnerBall"),
    };
    return table;
}

ObjectPool::ObjectPool(const std::string& className, unsigned maxPoolSize, unsigned growSize)
    : _className(className), _growSize(growSize) {
    auto it = _classTable().find(className);
    if (it == _classTable().end())
        throw std::runtime_error("Failed to create a class - this is likely to be because it is missing from the above "
                                 "'_classTable' or OOM");
    // Must be set before the pool grows, since growAvailablePool calls it for each new ball.
    _dataClass = it->second;
    growAvailablePool(maxPoolSize);
}

ObjectPool::~ObjectPool() { cleanUp(); }

// _maxPoolSize is a running total, not a ceiling: a pool built with 10 and a growSize of 5 reads
// 15 once an eleventh ball is taken with none returned.
void ObjectPool::growAvailablePool(unsigned n) {
    static const auto log = qdk::Logger::getLogger<ObjectPool>();
    log->debug(" Growing " + _className + " from " + std::to_string(_maxPoolSize) + " by " + std::to_string(n));
    _maxPoolSize += n;
    _availableObjectStack.reserve(_availableObjectStack.size() + n);
    for (unsigned i = 0; i < n; ++i) _availableObjectStack.push_back(_dataClass());
}

std::shared_ptr<Ball> ObjectPool::getAvailableObject() {
    if (_availableObjectStack.empty()) growAvailablePool(_growSize);
    // Still empty only when _growSize is 0, as growing by 0 makes nothing.
    if (_availableObjectStack.empty())
        throw std::runtime_error("Failed to create a class - this is likely to be because it is missing from the above "
                                 "'_classTable' or OOM");
    std::shared_ptr<Ball> obj = std::move(_availableObjectStack.back());
    _availableObjectStack.pop_back();
    obj->initialize();
    obj->setObjectPool(this);
    obj->nextGeneration();
    _usedObjectStack.push_back(obj);
    return obj;
}

void ObjectPool::releaseObject(Ball* obj) {
    auto it = std::find_if(_usedObjectStack.begin(), _usedObjectStack.end(),
                           [&](const std::shared_ptr<Ball>& b) { return b.get() == obj; });
    if (it == _usedObjectStack.end()) return;
    // Moved out before the erase, so the ball stays alive while it is in neither list. A second
    // release of the same ball finds no entry and returns above, so it cannot become available
    // twice.
    std::shared_ptr<Ball> keep = std::move(*it);
    _usedObjectStack.erase(it);
    // References held to this use of the object go blank now.
    keep->nextGeneration();
    _availableObjectStack.push_back(std::move(keep));
}

void ObjectPool::cleanUp() {
    auto destroy = [](std::vector<std::shared_ptr<Ball>>& stack) {
        while (!stack.empty()) {
            std::shared_ptr<Ball> obj = std::move(stack.back());
            stack.pop_back();
            // Cleared before the ball's own cleanUp, so a ball that someone else still holds keeps
            // no pointer to this pool.
            obj->setObjectPool(nullptr);
            obj->nextGeneration();
            obj->cleanUp();
        }
    };
    destroy(_availableObjectStack);
    destroy(_usedObjectStack);
}

} // namespace pondaro
