/*
 * Keeps one entry per subscription and makes the matching calls on the targets. The
 * addEventListener() overloads fill an Entry and meet in add(), which subscribes and records it;
 * the removals take entries off the list first and then go through unsubscribe(). Both directions
 * ask live() for the target, so a shared target that has died is skipped and its raw pointer
 * serves only for comparison.
 */
#include "pellix/event/EventManager.h"

namespace pellix {

EventManager::~EventManager() { removeAllListener(); }

platform::EventDispatcher* EventManager::live(const Entry& e) const {
    if (!e.weakHeld) return e.raw;
    auto p = e.weak.lock();
    return p ? p.get() : nullptr; // the owner of a shared target keeps it alive meanwhile
}

void EventManager::unsubscribe(const Entry& e) {
    Target* t = live(e);
    if (!t) return;
    // An entry leaves the target the way it joined: by type and key if it has a key, otherwise by
    // the token the target gave it.
    if (e.key)
        t->removeEventListener(e.type, e.key);
    else
        t->removeEventListener(e.token);
}

platform::ListenerToken EventManager::add(Entry e, Callback callback) {
    // A disposed book drops the callback and answers an empty token.
    if (disposed_) return {};
    if (Target* t = live(e)) {
        e.token = e.key ? t->addEventListener(e.type, e.key, std::move(callback))
                        : t->addEventListener(e.type, std::move(callback));
    } else if (!e.key) {
        // Nothing subscribed, but the entry still needs an identity of its own.
        static uint64_t orphanIds = 1;
        e.token = platform::ListenerToken{nullptr, orphanIds++};
    }
    // Copied out before the entry is moved into the list.
    auto token = e.token;
    entries_.push_back(std::move(e));
    return token;
}

platform::ListenerToken EventManager::addEventListener(Target* target, const std::string& type, const void* key,
                                                       Callback callback) {
    Entry e;
    e.raw = target;
    e.type = type;
    e.key = key;
    return add(std::move(e), std::move(callback));
}

platform::ListenerToken EventManager::addEventListener(Target* target, const std::string& type, Callback callback) {
    return addEventListener(target, type, nullptr, std::move(callback));
}

platform::ListenerToken EventManager::addEventListener(const std::shared_ptr<Target>& target, const std::string& type,
                                                       const void* key, Callback callback) {
    Entry e;
    e.raw = target.get();
    e.weak = target;
    e.weakHeld = target != nullptr;
    e.type = type;
    e.key = key;
    return add(std::move(e), std::move(callback));
}

platform::ListenerToken EventManager::addEventListener(const std::shared_ptr<Target>& target, const std::string& type,
                                                       Callback callback) {
    return addEventListener(target, type, nullptr, std::move(callback));
}

void EventManager::removeEventListener(const Target* target, const std::string& type, const void* key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->raw == target && it->type == type && it->key == key) {
            // Taken off the list before the target is called, so code that runs during the removal
            // already finds the entry gone, and the iterator is not used after the list may have
            // changed.
            Entry e = std::move(*it);
            entries_.erase(it);
            unsubscribe(e);
            return;
        }
    }
}

void EventManager::removeEventListener(const platform::ListenerToken& token) {
    if (!token) return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Entries with a key are passed over here, even if the token matches; they are removed by
        // target, type and key.
        if (!it->key && it->token == token) {
            Entry e = std::move(*it);
            entries_.erase(it);
            unsubscribe(e);
            return;
        }
    }
}

void EventManager::removeAllListener() {
    // Unsubscribing may run code that touches the book, so detach it first.
    std::vector<Entry> book;
    book.swap(entries_);
    for (auto it = book.rbegin(); it != book.rend(); ++it) unsubscribe(*it);
}

bool EventManager::hasEventListener(const Target* target, const std::string& type) const {
    // Asks the book and not the target, so an entry with a null target, or one whose shared target
    // has died, still counts.
    for (auto& e : entries_)
        if (e.raw == target && e.type == type) return true;
    return false;
}

void EventManager::dispose() {
    if (disposed_) return;
    removeAllListener();
    disposed_ = true;
}

} // namespace pellix
