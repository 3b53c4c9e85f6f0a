#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/EventDispatcher.h"

namespace pellix {

// Listener book: every subscription an object makes goes through its own book, so one
// dispose() drops them all and no disposed object stays subscribed.
//
// A callback is known by a key the caller picks (the subscriber itself, or the address of a
// member, when it has one callback per type and target); subscribing one key twice for a type on one target keeps one
// registration on the target but two entries in the book, the way adding one handler twice does. Without a key every
// subscription is its own and is known by the token it answers.
//
// Targets given as shared pointers are held weakly, so a target that died first is only
// forgotten. A raw target must outlive the book (the owner itself, or its own children).
// A null target is recorded and nothing is subscribed.
class EventManager {
public:
    using Callback = platform::EventDispatcher::Listener;
    using Target = platform::EventDispatcher;

    EventManager() = default;
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    platform::ListenerToken addEventListener(Target* target, const std::string& type, const void* key,
                                             Callback callback);
    platform::ListenerToken addEventListener(Target* target, const std::string& type, Callback callback);
    platform::ListenerToken addEventListener(const std::shared_ptr<Target>& target, const std::string& type,
                                             const void* key, Callback callback);
    platform::ListenerToken addEventListener(const std::shared_ptr<Target>& target, const std::string& type,
                                             Callback callback);
    template <class T>
    platform::ListenerToken addEventListener(const std::shared_ptr<T>& target, const std::string& type, const void* key,
                                             Callback callback) {
        return addEventListener(std::static_pointer_cast<Target>(target), type, key, std::move(callback));
    }
    template <class T>
    platform::ListenerToken addEventListener(const std::shared_ptr<T>& target, const std::string& type,
                                             Callback callback) {
        return addEventListener(std::static_pointer_cast<Target>(target), type, std::move(callback));
    }

    // Unsubscribes the key from the target and drops the first matching entry.
    void removeEventListener(const Target* target, const std::string& type, const void* key);
    // Drops the entry that answered this token (and its registration on the target).
    void removeEventListener(const platform::ListenerToken& token);
    // Newest first, then the book is empty.
    void removeAllListener();
    bool hasEventListener(const Target* target, const std::string& type) const;
    size_t size() const { return entries_.size(); }
    // After dispose the book takes no new entries.
    void dispose();
    bool isDisposed() const { return disposed_; }

private:
    struct Entry {
        Target* raw = nullptr;
        std::weak_ptr<Target> weak;
        bool weakHeld = false;
        std::string type;
        const void* key = nullptr;
        platform::ListenerToken token;
    };
    Target* live(const Entry& e) const;
    void unsubscribe(const Entry& e);
    platform::ListenerToken add(Entry e, Callback callback);

    std::vector<Entry> entries_;
    bool disposed_ = false;
};

} // namespace pellix
