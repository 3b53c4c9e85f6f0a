#pragma once
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "qdk/util/TypeName.h"

namespace qdk {

// Long-lived services keyed by the interface they implement, at most one per interface.
//     ServiceLocator::getInstance().setService<ICacheService>(cache);
//     auto cache = ServiceLocator::getInstance().getService<ICacheService>();
class ServiceLocator {
public:
    static ServiceLocator& getInstance();
    // Installs the registry only when none exists yet; answers whether it did.
    static bool setInstance(std::shared_ptr<ServiceLocator> instance);
    static void resetForTests();

    // Registers the instance when it implements the interface, replacing an earlier one;
    // otherwise registers nothing and logs at debug level. Answers whether it registered.
    template <class I, class T>
    bool setService(const std::shared_ptr<T>& instance) {
        std::shared_ptr<I> asInterface;
        if constexpr (std::is_convertible_v<T*, I*>)
            asInterface = instance;
        else if constexpr (std::is_polymorphic_v<T>)
            asInterface = std::dynamic_pointer_cast<I>(instance);
        if (!asInterface) {
            notAnImplementation();
            return false;
        }
        put(qualifiedTypeName<I>(), std::static_pointer_cast<void>(asInterface), qualifiedTypeName<T>());
        return true;
    }

    // The instance registered for the interface, or null.
    template <class I>
    std::shared_ptr<I> getService() const {
        auto it = m_classes.find(qualifiedTypeName<I>());
        if (it == m_classes.end()) return nullptr;
        return std::static_pointer_cast<I>(it->second.instance);
    }

    // Forgets the instance registered for the interface, if any.
    template <class I>
    void removeService() {
        m_classes.erase(qualifiedTypeName<I>());
    }

    // "interface:instance" per registration.
    std::vector<std::string> getServiceList() const;

private:
    struct Registration {
        std::shared_ptr<void> instance;
        std::string text;
    };
    void put(const std::string& interfaceName, std::shared_ptr<void> instance, std::string text);
    static void notAnImplementation();

    std::map<std::string, Registration> m_classes;
};

} // namespace qdk
