#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LivenessToken.h"

namespace platform {

class EventDispatcher;

// A string-typed event with one payload. Subclasses add typed fields (touch, ball, score...).
class Event {
public:
    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    const std::any& data() const { return data_; }
    void setData(std::any d) { data_ = std::move(d); }
    template <class T>
    const T* dataAs() const {
        return std::any_cast<T>(&data_);
    }

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    bool propagationStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    std::any data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedNow_ = false;
};

// Identity of one registration; removal never compares functions.
struct ListenerToken {
    const EventDispatcher* owner = nullptr;
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerToken&) const = default;
};

// Synchronous dispatch in registration order. Listeners may be added or removed while an
// event is being delivered: delivery works on a snapshot and skips entries removed meanwhile,
// and a dispatcher destroyed by one of its own listeners stops delivering at once.
class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerToken addEventListener(const std::string& type, Listener listener);
    // Keyed form: registering the same (type, key) again keeps the first entry and answers
    // its token, the way adding one handler twice is a no-op.
    ListenerToken addEventListener(const std::string& type, const void* key, Listener listener);
    void removeEventListener(const ListenerToken& token);
    // The keyed entry of that type; a null key removes nothing.
    void removeEventListener(const std::string& type, const void* key);
    // Empty type: every listener of this dispatcher.
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;
    // True when this object or, for a bubbling type, an ancestor listens.
    bool willTrigger(const std::string& type) const;

    void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

protected:
    // The next dispatcher a bubbling event reaches (a display object's parent).
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    struct Entry {
        uint64_t id;
        std::string type;
        const void* key;
        std::shared_ptr<Listener> fn;
    };
    bool invoke(Event& event);
    bool listening(uint64_t id) const;

    std::vector<Entry> entries_;
    LivenessToken alive_;
    static uint64_t nextId_;
};

} // namespace platform
