#pragma once

namespace dorvak {

// Not provided by this client.
class IEvent {
public:
    virtual ~IEvent() = default;
    virtual bool init() = 0;
};

} // namespace dorvak
