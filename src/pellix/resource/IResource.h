#pragma once

namespace pellix {

class IResource {
public:
    virtual ~IResource() = default;
    // True when a load was started.
    virtual bool load() = 0;
    virtual void dispose() = 0;
};

} // namespace pellix
