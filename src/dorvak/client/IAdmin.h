/*
 * Interface to the session's token service and to single requests made by name; Dorvak implements
 * it, with operation() answering null.
 */
#pragma once
#include <memory>
#include <string>

#include "dorvak/client/IAuth.h"
#include "dorvak/client/IXOperation.h"

namespace dorvak {

class IAdmin {
public:
    virtual ~IAdmin() = default;
    virtual IAuth* auth() = 0;
    virtual std::shared_ptr<IXOperation> operation(const std::string& name, IAuth* auth,
                                                   const std::string& resource = "", bool compression = true) = 0;
};

} // namespace dorvak
