/*
 * Turns each membership call into one request: a JSON body is built, then passed to request() with
 * the remote method's name, the caller's callback and two error texts. The bodies come in three
 * shapes: players with one graph type, graph types alone, and players alone. No result is returned
 * here; it can reach the caller only through the callback.
 */
#include "dorvak/client/Graph.h"

#include <nlohmann/json.hpp>

namespace dorvak {

// Adds to the fields body() starts with. Ids {"1", "2"} and type "pals" give "uid-list": ["1",
// "2"] and "graph-type": "pals"; an empty list is sent as [].
nlohmann::ordered_json Graph::membersBody(const std::string& graphType, const Ids& ids) {
    auto b = body();
    b["uid-list"] = ids;
    b["graph-type"] = graphType;
    return b;
}

// Here "graph-type" is an array even for a single type, {"pals"} giving ["pals"], whereas
// membersBody sends a plain string under the same key.
nlohmann::ordered_json Graph::typesBody(const Ids& graphTypes) {
    auto b = body();
    b["graph-type"] = graphTypes;
    return b;
}

void Graph::userAddToGraph(const std::string& graphType, const Ids& ids, ResultCallback cb) {
    request("graph.user.add", membersBody(graphType, ids), std::move(cb), "error while add to graph",
            "error in trying to decode the response from add to graph");
}

void Graph::userRemoveFromGraph(const std::string& graphType, const Ids& ids, ResultCallback cb) {
    request("graph.user.remove", membersBody(graphType, ids), std::move(cb), "error while removing from graph",
            "error in trying to decode the response from remove from graph");
}

void Graph::areUsersGraphMembers(const std::string& graphType, const Ids& ids, ResultCallback cb) {
    request("graph.user.checkmembership", membersBody(graphType, ids), std::move(cb),
            "error while checking members from graph",
            "error in trying to decode the response from are users graph members");
}

void Graph::getGraphMembers(const Ids& graphTypes, ResultCallback cb) {
    request("graph.user.getmembers", typesBody(graphTypes), std::move(cb), "error while getting members for graph",
            "error in trying to decode the response from get graph members");
}

void Graph::getGraphMembersConfirmation(const Ids& graphTypes, ResultCallback cb) {
    request("graph.user.getconfirmlist", typesBody(graphTypes), std::move(cb),
            "error while getting conform list for graph",
            "error in trying to decode the response from get confirm list");
}

void Graph::getGraphMembersWaiting(const Ids& graphTypes, ResultCallback cb) {
    request("graph.user.getwaitlist", typesBody(graphTypes), std::move(cb), "error while getting wait list for graph",
            "error in trying to decode the response from get wait list");
}

// Asks the other way round, from players to their graphs, so the body names no graph type.
void Graph::getGraphMembership(const Ids& ids, ResultCallback cb) {
    auto b = body();
    b["uid-list"] = ids;
    request("graph.user.getgraphlist", b, std::move(cb), "error while getting graph membership",
            "error in trying to decode the response from get graph membership");
}

} // namespace dorvak
