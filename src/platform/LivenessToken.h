#pragma once
#include <memory>

namespace platform {

// "Is this object still alive" for callbacks that may run after it is gone (posted work,
// timers, network answers). The object holds a token; each callback captures a watch and asks
// it before touching the object:
//     loop.post([this, alive = alive_.watch()] { if (alive) step(); });
// A copied object is another object: its token is a new one, not shared with the original.
class LivenessToken {
public:
    class Watch {
    public:
        Watch() = default; // watches nothing: never alive
        bool alive() const { return !life_.expired(); }
        bool expired() const { return life_.expired(); }
        explicit operator bool() const { return alive(); }
        // Whether it was taken from this token since its last renew() (not from another one
        // that happens to live at the same address).
        bool watches(const LivenessToken& token) const {
            auto mine = life_.lock();
            return mine && mine == token.life_;
        }

    private:
        friend class LivenessToken;
        std::weak_ptr<const char> life_;
    };

    LivenessToken() : life_(std::make_shared<const char>(0)) {}
    LivenessToken(const LivenessToken&) : LivenessToken() {}
    LivenessToken& operator=(const LivenessToken&) { return *this; }
    ~LivenessToken() = default;

    Watch watch() const {
        Watch w;
        w.life_ = life_;
        return w;
    }
    bool alive() const { return life_ != nullptr; }
    // Watches taken until now see the object gone; the object lives on and new watches see it
    // alive (a dispose that leaves the object usable).
    void renew() { life_ = std::make_shared<const char>(0); }
    // Every watch sees it gone, and so do those taken later, until renew().
    void end() { life_.reset(); }

private:
    std::shared_ptr<const char> life_;
};

} // namespace platform
