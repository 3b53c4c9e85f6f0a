#pragma once
#include <memory>

#include "services/caching/CacheService.h"

namespace qdk {

// The first steps of start-up, before anything else: the SDK's desktop stand-in when no native
// extension is there, the cache service registered under ICacheService, the log service with its
// three targets, and platform failures routed into the log.
class ServiceStartup {
public:
    // Services still running when the process exits (std::exit from anywhere) are stopped then,
    // while the loop and the registries they unsubscribe from still exist.
    static std::shared_ptr<CacheService> start();
    // The same steps undone in reverse: platform failures back to stderr, the log service and
    // the facade shut down, the cache service unregistered. Nothing when they are not running.
    static void stop();

private:
    static inline bool s_running = false;
};

} // namespace qdk
