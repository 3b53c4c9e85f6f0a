#pragma once
#include <nlohmann/json_fwd.hpp>

#include "dorvak/client/ResultCallback.h"

namespace dorvak {

class IMeta {
public:
    virtual ~IMeta() = default;
    virtual bool init() = 0;
    // fields: a record of named JSON values.
    virtual void userUpdateMeta(const nlohmann::ordered_json& fields, ResultCallback cb = nullptr) = 0;
    virtual void userGetMeta(ResultCallback cb = nullptr) = 0;
};

} // namespace dorvak
