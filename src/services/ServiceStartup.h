#pragma once
#include <memory>

#include "services/caching/CacheService.h"

namespace qdk {

// The first steps of start-up, before anything else: the SDK's desktop stand-in when no native
// extension is there, the cache service registered under ICacheService, the log service with its
// three targets, and platform failures routed into the log.
class ServiceStartup {
public:
    static std::shared_ptr<CacheService> start();
    // The same steps undone in reverse: platform failures back to stderr, the log service and
    // the facade shut down, the cache service unregistered.
    static void stop();
};

} // namespace qdk
