#pragma once
#include <nlohmann/json_fwd.hpp>

namespace dorvak {

// Not provided by this client.
class IPayment {
public:
    virtual ~IPayment() = default;
    virtual bool init() = 0;
    virtual void addToCart(const nlohmann::ordered_json& item) = 0;
};

} // namespace dorvak
