/*
 * Puts a statement and its graph type into the common request body and leaves sending and answer
 * handling to the inherited request().
 */
#include "dorvak/client/Query.h"

#include <nlohmann/json.hpp>

namespace dorvak {

void Query::userGraphQuery(const std::string& graphType, const std::string& statement, ResultCallback cb) {
    auto b = body();
    b["stmt"] = statement;
    b["graph-type"] = graphType;
    request("query.user.graph", b, std::move(cb), "error while doing user graph query",
            "error in trying to decode the response from user graph query");
}

} // namespace dorvak
