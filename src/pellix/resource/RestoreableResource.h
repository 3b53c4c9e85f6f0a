#pragma once
#include "pellix/resource/BaseResource.h"

namespace pellix {

// A resource holding GPU textures, reloaded in place after a lost graphics context.
class RestoreableResource : public BaseResource {
public:
    // Logs "The resource doesn't do anything when context restore!" unless overridden.
    virtual void onContextRestore();
};

} // namespace pellix
