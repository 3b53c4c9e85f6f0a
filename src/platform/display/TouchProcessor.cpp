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
    if (it == touches_.end()) return; // pointer not down
    Touch& t = it->second;
    t.phase = phase;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = stageX;
    t.globalY = stageY;
    t.timestamp = time;
    retarget(t, id);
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

void TouchProcessor::retarget(Touch& touch, int id) {
    auto c = chains_.find(id);
    if (c == chains_.end() || c->second.empty()) return;
    const auto& chain = c->second;
    // A target that is gone altogether takes the rest of its touch with it.
    if (chain.front().expired()) return;
    // From the top down, the part of the chain that still hangs as it did when the touch began.
    // A frame swap may take out a face several levels below the button (a clip holding the
    // picture): the touch goes on with the innermost object still in that part.
    size_t attached = chain.size() - 1;
    while (attached > 0) {
        auto object = chain[attached - 1].lock();
        auto above = chain[attached].lock();
        if (!object || !above || static_cast<DisplayObject*>(object->parent()) != above.get()) break;
        --attached;
    }
    if (attached + 1 < chain.size()) {
        if (attached != 0) touch.setTarget(chain[attached].lock());
        return;
    }
    // Nothing below the top hangs in place (the whole screen was taken away): the touch goes on
    // with the innermost object still in its own parent, and bubbles through what it hangs in.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        auto object = chain[i].lock();
        auto above = chain[i + 1].lock();
        if (!object || !above || static_cast<DisplayObject*>(object->parent()) != above.get()) continue;
        if (i != 0) touch.setTarget(object);
        return;
    }
}

void TouchProcessor::deliver(const Touch& touch) {
    auto target = touch.lockTarget();
    if (!target) return;
    TouchEvent event({touch});
    target->dispatchEvent(event);
}

} // namespace platform
