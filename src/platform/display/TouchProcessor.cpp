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
        deliver(t);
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
    retarget(t);
    Touch copy = t;
    if (phase == TouchPhase::Ended) {
        touches_.erase(it);
        chains_.erase(id);
    }
    deliver(copy);
}

void TouchProcessor::cancelAll() {
    std::vector<int> ids;
    for (auto& [id, t] : touches_) ids.push_back(id);
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it != touches_.end()) process(TouchPhase::Ended, it->second.globalX, it->second.globalY, id);
    }
}

void TouchProcessor::retarget(Touch& touch) {
    auto target = touch.lockTarget();
    // A target that is gone takes the rest of its touch with it.
    if (!target || target->stage()) return;
    auto it = chains_.find(touch.id);
    if (it == chains_.end()) return;
    for (size_t i = 1; i < it->second.size(); ++i) {
        auto ancestor = it->second[i].lock();
        if (ancestor && ancestor->stage()) {
            touch.setTarget(ancestor);
            return;
        }
    }
}

void TouchProcessor::deliver(const Touch& touch) {
    auto target = touch.lockTarget();
    if (!target) return;
    TouchEvent event({touch});
    target->dispatchEvent(event);
}

} // namespace platform
