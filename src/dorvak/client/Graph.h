/*
 * Declares the graph service, which joins the IGraph interface to the request handling inherited
 * from MetaQueryService. Callers normally get it as an IGraph from Dorvak::graph(), after
 * Dorvak::init has called its init().
 */
#pragma once
#include "dorvak/client/IGraph.h"
#include "dorvak/client/base/MetaQueryService.h"

namespace dorvak {

// Membership of players in named social graphs on the meta-query server.
class Graph : public MetaQueryService, public IGraph {
public:
    explicit Graph(Dorvak* parent) : MetaQueryService(parent) {}
    bool init() override { return initServer(); }
    // Default arguments follow the static type of the call, so the nullptr defaults here must
    // match those in IGraph.
    void userAddToGraph(const std::string& graphType, const Ids& ids, ResultCallback cb = nullptr) override;
    void userRemoveFromGraph(const std::string& graphType, const Ids& ids, ResultCallback cb = nullptr) override;
    void areUsersGraphMembers(const std::string& graphType, const Ids& ids, ResultCallback cb = nullptr) override;
    void getGraphMembers(const Ids& graphTypes, ResultCallback cb = nullptr) override;
    void getGraphMembersConfirmation(const Ids& graphTypes, ResultCallback cb = nullptr) override;
    void getGraphMembersWaiting(const Ids& graphTypes, ResultCallback cb = nullptr) override;
    void getGraphMembership(const Ids& ids, ResultCallback cb = nullptr) override;

private:
    // Both builders are static and touch no instance state; they depend only on their arguments
    // and body().
    static nlohmann::ordered_json membersBody(const std::string& graphType, const Ids& ids);
    static nlohmann::ordered_json typesBody(const Ids& graphTypes);
};

} // namespace dorvak
