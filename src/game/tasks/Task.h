#pragma once
#include <string>

#include "platform/EventDispatcher.h"

namespace pondaro {

// A unit of work: begins, may be stepped, ends by dispatching "complete" on itself; whoever runs
// it then takes it away and calls cleanup.
class Task : public platform::EventDispatcher {
public:
    static inline const std::string COMPLETE = "complete";

    ~Task() override = default;
    virtual void begin() {}
    virtual void update() {}
    virtual void cleanup() {}

protected:
    void complete() { dispatchEventWith(COMPLETE); }
};

} // namespace pondaro
