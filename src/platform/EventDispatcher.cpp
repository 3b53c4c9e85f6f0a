/*
 * Delivers events to listeners stored in registration order, first on the target and then, for
 * bubbling events, up the chain of parents. Listeners may remove entries, re-parent objects or
 * destroy dispatchers while they run, so delivery works on copies and checks liveness watches
 * before touching a dispatcher again.
 */
#include "platform/EventDispatcher.h"

#include <algorithm>

namespace platform {

// Shared by all dispatchers. It starts at 1 because a token with id 0 counts as empty.
uint64_t EventDispatcher::nextId_ = 1;

EventDispatcher::EventDispatcher() = default;

// Tells the watches held by a delivery in progress that this object is gone.
EventDispatcher::~EventDispatcher() { alive_.end(); }

ListenerToken EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    return addEventListener(type, nullptr, std::move(listener));
}

ListenerToken EventDispatcher::addEventListener(const std::string& type, const void* key, Listener listener) {
    // On a repeated (type, key) pair the new listener is dropped and the first stays. A null key
    // skips the search, so unkeyed listeners can be added repeatedly.
    if (key) {
        for (auto& e : entries_)
            if (e.key == key && e.type == type) return {this, e.id};
    }
    uint64_t id = nextId_++;
    // The function is held by shared pointer so that a snapshot in invoke keeps it alive while it
    // removes its own entry.
    entries_.push_back(Entry{id, type, key, std::make_shared<Listener>(std::move(listener))});
    return {this, id};
}

void EventDispatcher::removeEventListener(const ListenerToken& token) {
    // A token from another dispatcher, or an empty one, is ignored.
    if (token.owner != this || token.id == 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == token.id; }),
                   entries_.end());
}

void EventDispatcher::removeEventListener(const std::string& type, const void* key) {
    if (!key) return; // unkeyed entries go by token only
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.key == key && e.type == type; }),
                   entries_.end());
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    if (type.empty()) {
        entries_.clear();
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.type == type; }),
                   entries_.end());
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.type == type; });
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    for (const EventDispatcher* d = this; d; d = d->bubbleParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

bool EventDispatcher::listening(uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
}

// Answers false when this dispatcher died during delivery.
bool EventDispatcher::invoke(Event& event) {
    std::vector<std::pair<uint64_t, std::shared_ptr<Listener>>> snapshot;
    for (auto& e : entries_)
        if (e.type == event.type()) snapshot.emplace_back(e.id, e.fn);
    if (snapshot.empty()) return true;
    // Taken before the first listener runs. Afterwards this object may be destroyed, so the local
    // watch is consulted before any member is used.
    auto alive = alive_.watch();
    event.currentTarget_ = this;
    for (auto& [id, fn] : snapshot) {
        // Skips an entry that an earlier listener in this round has removed; entries added
        // meanwhile are not in the snapshot.
        if (!listening(id)) continue;
        (*fn)(event);
        if (!alive) return false;
        if (event.stoppedNow_) break;
    }
    // Also reached after an immediate stop; dispatchEvent then sees stopped_, which that call sets
    // as well.
    return true;
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // Cleared so that an event object stopped in an earlier dispatch can be sent again.
    event.stopped_ = event.stoppedNow_ = false;
    if (!event.bubbles()) {
        invoke(event);
        return;
    }
    // The chain is fixed before delivery, so re-parenting in a listener does not change it.
    std::vector<std::pair<EventDispatcher*, LivenessToken::Watch>> chain;
    for (EventDispatcher* d = this; d; d = d->bubbleParent()) chain.emplace_back(d, d->alive_.watch());
    for (auto& [d, alive] : chain) {
        // An ancestor destroyed by an earlier listener ends the bubbling, even if dispatchers
        // above it still live.
        if (!alive) break;
        if (!d->invoke(event)) break;
        if (event.stopped_) break;
    }
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Event e(type, bubbles, std::move(data));
    dispatchEvent(e);
}

} // namespace platform
