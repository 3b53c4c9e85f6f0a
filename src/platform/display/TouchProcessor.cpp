#include "platform/display/TouchProcessor.h"

#include <vector>

#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

namespace platform {

void TouchProcessor::process(TouchPhase phase, float stageX, float stageY, int id, double time) {
    auto stage = stage_.lock();
    if (!stage) return;
    auto it = touches_.find(id);
    if (phase == TouchPhase::Began) {
        // A second press without a release: close the old touch where it was first.
        if (it != touches_.end()) process(TouchPhase::Ended, it->second.globalX, it->second.globalY, id, time);
        Touch t;
        t.id = id;
        t.phase = TouchPhase::Began;
        t.globalX = t.previousGlobalX = stageX;
        t.globalY = t.previousGlobalY = stageY;
        t.timestamp = time;
        auto& chain = chains_[id];
        chain.clear();
        if (DisplayObject* hit = stage->hitTest({stageX, stageY}, true)) {
            t.setTarget(hit->weak_from_this().lock());
            for (DisplayObject* o = hit; o; o = o->parent()) chain.push_back(o->weak_from_this());
        }
        touches_[id] = t;
        auto began = chain;
        deliver(t, began);
        return;
    }
    if (it == touches_.end()) return;  // pointer not down
    Touch& t = it->second;
    t.phase = phase;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = stageX;
    t.globalY = stageY;
    t.timestamp = time;
    Touch copy = t;
    auto chain = chains_[id];
    if (phase == TouchPhase::Ended) {
        touches_.erase(it);
        chains_.erase(id);
    }
    deliver(copy, chain);
    if (phase != TouchPhase::Ended)
        if (auto again = touches_.find(id); again != touches_.end()) again->second.setTarget(copy.lockTarget());
}

void TouchProcessor::cancelAll() {
    std::vector<int> ids;
    for (auto& [id, t] : touches_) ids.push_back(id);
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end()) process(TouchPhase::Ended, it->second.globalX, it->second.globalY, id);
    }
}

void TouchProcessor::deliver(Touch& touch, const std::vector<std::weak_ptr<DisplayObject>>& chain) {
    auto target = touch.lockTarget();
    auto stage = stage_.lock();
    if (stage && target && target->stage() != stage.get()) {
        // Taken off the display since the touch began (a dropped object loses its touch): its
        // nearest former ancestor still there takes it.
        target.reset();
        for (auto& w : chain)
            if (auto o = w.lock(); o && o->stage() == stage.get()) {
                target = o;
                break;
            }
        if (target) touch.setTarget(target);
    }
    if (!target) return;
    TouchEvent event({touch});
    target->dispatchEvent(event);
}

} // namespace platform
