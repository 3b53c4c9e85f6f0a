/*
 * Interface for changing and querying which players belong to which graph types. Results arrive
 * through the optional callback, as the calls themselves return nothing.
 */
#pragma once
#include <string>
#include <vector>

#include "dorvak/client/ResultCallback.h"

namespace dorvak {

class IGraph {
public:
    using Ids = std::vector<std::string>;
    virtual ~IGraph() = default;
    virtual bool init() = 0;
    virtual void userAddToGraph(const std::string& graphType, const Ids& ids, ResultCallback cb = nullptr) = 0;
    virtual void userRemoveFromGraph(const std::string& graphType, const Ids& ids, ResultCallback cb = nullptr) = 0;
    virtual void areUsersGraphMembers(const std::string& graphType, const Ids& ids, ResultCallback cb = nullptr) = 0;
    // Ids is a plain string list used for graph types here and for players elsewhere, so the
    // compiler does not catch a mix-up.
    virtual void getGraphMembers(const Ids& graphTypes, ResultCallback cb = nullptr) = 0;
    virtual void getGraphMembersConfirmation(const Ids& graphTypes, ResultCallback cb = nullptr) = 0;
    virtual void getGraphMembersWaiting(const Ids& graphTypes, ResultCallback cb = nullptr) = 0;
    virtual void getGraphMembership(const Ids& ids, ResultCallback cb = nullptr) = 0;
};

} // namespace dorvak
