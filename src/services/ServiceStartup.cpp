/*
 * Brings up the cache and log services and takes them down again, whether stop() is called
 * directly or by the exit handler. start() hands back the cache service it finds registered or
 * makes one, so a repeated call keeps the same instance; s_running keeps stop() from undoing the
 * steps twice.
 */
#include "services/ServiceStartup.h"

#include <cstdlib>
#include <stdexcept>

#include "logging/LogService.h"
#include "logging/Logger.h"
#include "platform/ErrorHook.h"
#include "platform/NativeExtension.h"
#include "platform/sdk/DesktopSdkExtension.h"
#include "qdk/Qdk.h"
#include "services/ServiceLocator.h"

namespace qdk {

std::shared_ptr<CacheService> ServiceStartup::start() {
    s_running = true;
    if (!platform::NativeExtensionRegistry::has(Qdk::EXTENSION_ID)) platform::DesktopSdkExtension::install();

    auto cache = ServiceLocator::getInstance().getService<ICacheService>();
    auto service = std::dynamic_pointer_cast<CacheService>(cache);
    // Null also when some other implementation is registered; the new service then takes its
    // place.
    if (!service) {
        service = std::make_shared<CacheService>();
        ServiceLocator::getInstance().setService<ICacheService>(service);
    }
    LogService::init();

    platform::ErrorHook::setHandler([](const std::string& source, const std::string& message) {
        // A failure reported while its own report is being logged goes to stderr instead.
        static bool reporting = false;
        // Thrown before the guard below exists, so the flag is cleared only when the outer report
        // ends.
        if (reporting) throw std::runtime_error("nested report");
        reporting = true;
        struct Reset {
            ~Reset() { reporting = false; }
        } reset;
        static const auto log = Logger::getLogger("platform");
        log->error(platform::ErrorHook::format(source, message));
    });
    // Registered once everything above has made its registries, so it runs before they go.
    static const bool atExit = std::atexit([] { stop(); }) == 0;
    (void)atExit;
    return service;
}

void ServiceStartup::stop() {
    if (!s_running) return;
    s_running = false;
    platform::ErrorHook::setHandler(nullptr);
    LogService::shutdown();
    Qdk::shutdown();
    ServiceLocator::getInstance().removeService<ICacheService>();
}

} // namespace qdk
