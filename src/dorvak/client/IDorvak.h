#pragma once
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dorvak {

// The services it hands out; include the one you use.
class IAdmin;
class IAsset;
class IDataService;
class IEvent;
class IExperiment;
class IGraph;
class ILocalStorage;
class ILogging;
class IMeta;
class IPayment;
class IQuery;
class IStorage;
class ITime;

// The game-server client. Getters of services it does not provide answer null.
class IDorvak {
public:
    virtual ~IDorvak() = default;
    // Null until a successful init.
    virtual const nlohmann::ordered_json& startParams() const = 0;
    virtual IAsset* assets() = 0;
    virtual IDataService* dataServices() = 0;
    virtual IEvent* events() = 0;
    virtual IExperiment* experiments() = 0;
    virtual IPayment* payments() = 0;
    virtual IMeta* meta() = 0;
    virtual IQuery* query() = 0;
    virtual IGraph* graph() = 0;
    virtual IStorage* storage() = 0;
    virtual ILogging* logging() = 0;
    virtual ITime* time() = 0;
    virtual IAdmin* admin() = 0;
    virtual bool init(const std::string& version, const nlohmann::ordered_json& params) = 0;
    virtual std::shared_ptr<ILocalStorage> localstore() const = 0;
    virtual void setLocalstore(std::shared_ptr<ILocalStorage> store) = 0;
    virtual bool offline() const = 0;
    virtual void setOffline(bool offline) = 0;
};

} // namespace dorvak
