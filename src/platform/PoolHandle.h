#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace platform {

// A pooled object (a ball, an animation) is handed out many times. Each time the pool hands it
// out again it moves to a new generation, so that a handle kept from an earlier use can tell.
class Pooled {
public:
    uint64_t generation() const { return generation_; }
    // The pool calls this when the object is taken out for a new use.
    void nextGeneration() { ++generation_; }

private:
    uint64_t generation_ = 0;
};

// A reference to one use of a pooled object: empty once the object is gone or reused.
//     PoolHandle<Ball> h(ball);   ...   if (Ball* b = h.get()) b->pop();
template <class T>
class PoolHandle {
public:
    PoolHandle() = default;
    explicit PoolHandle(const std::shared_ptr<T>& object)
        : object_(object), generation_(object ? object->generation() : 0) {}

    // The object while it is still in the use this handle was made for; else null.
    T* get() const {
        auto o = object_.lock();
        if (!o || o->generation() != generation_) return nullptr;
        return o.get();
    }
    std::shared_ptr<T> lock() const {
        auto o = object_.lock();
        if (!o || o->generation() != generation_) return nullptr;
        return o;
    }
    bool valid() const { return get() != nullptr; }
    explicit operator bool() const { return valid(); }
    // Reaching through a stale handle is a programmer's error.
    T& operator*() const { return *checked(); }
    T* operator->() const { return checked(); }
    uint64_t generation() const { return generation_; }
    void reset() { *this = PoolHandle(); }

    // Same object in the same use; two stale handles are equal to each other.
    friend bool operator==(const PoolHandle& a, const PoolHandle& b) { return a.get() == b.get(); }

private:
    T* checked() const {
        T* o = get();
        if (!o) throw std::logic_error("stale pool handle: the object was reused or released");
        return o;
    }
    std::weak_ptr<T> object_;
    uint64_t generation_ = 0;
};

} // namespace platform
