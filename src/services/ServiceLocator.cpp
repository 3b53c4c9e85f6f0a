/*
 * Keeps one process-wide locator and its registry of type-erased services, keyed by interface
 * name. getInstance makes the locator on first use, so setInstance can only supply another before
 * that or after a reset. A reset drops the holder's share, so references from getInstance must not
 * be kept across it.
 */
#include "services/ServiceLocator.h"

#include "logging/Logger.h"
#include "platform/ResetList.h"

namespace qdk {

namespace {
// Never destroyed: the services it holds unsubscribe from application-wide event sources when
// they go, and at process exit those sources may already be gone.
std::shared_ptr<ServiceLocator>& m_instance() {
    static auto* instance = new std::shared_ptr<ServiceLocator>();
    return *instance;
}
} // namespace

ServiceLocator& ServiceLocator::getInstance() {
    auto& s = m_instance();
    if (!s) s = std::make_shared<ServiceLocator>();
    return *s;
}

bool ServiceLocator::setInstance(std::shared_ptr<ServiceLocator> instance) {
    auto& s = m_instance();
    if (s || !instance) return false;
    s = std::move(instance);
    return true;
}

void ServiceLocator::resetForTests() { m_instance().reset(); }

std::vector<std::string> ServiceLocator::getServiceList() const {
    std::vector<std::string> out;
    for (const auto& [name, reg] : m_classes) out.push_back(name + ":" + reg.text);
    return out;
}

void ServiceLocator::put(const std::string& interfaceName, std::shared_ptr<void> instance, std::string text) {
    // A second put under the same name replaces the earlier registration and gives up its share of
    // that instance.
    m_classes[interfaceName] = Registration{std::move(instance), std::move(text)};
}

void ServiceLocator::notAnImplementation() {
    static const auto log = Logger::getLogger<ServiceLocator>();
    log->debug("Attempting to add an instance of a class that is not the interface");
}

namespace {
// The constant exists for its initialiser, which puts the reset on the list.
[[maybe_unused]] const bool s_resetRegistered =
    platform::ResetList::add(platform::Layer::qdk, "ServiceLocator", [] { ServiceLocator::resetForTests(); });
} // namespace

} // namespace qdk
