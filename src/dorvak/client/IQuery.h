/*
 * Interface for running a query statement against one graph type, with the result going to an
 * optional callback.
 */
#pragma once
#include <string>

#include "dorvak/client/ResultCallback.h"

namespace dorvak {

class IQuery {
public:
    virtual ~IQuery() = default;
    virtual bool init() = 0;
    virtual void userGraphQuery(const std::string& graphType, const std::string& statement,
                                ResultCallback cb = nullptr) = 0;
};

} // namespace dorvak
