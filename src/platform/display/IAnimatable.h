#pragma once

namespace platform {

// Anything the animation clock advances.
class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // A finished object is dropped by the juggler after its step.
    virtual bool isFinished() const { return false; }
};

} // namespace platform
