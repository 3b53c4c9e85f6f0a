/*
 * Finds which known endpoint a request path names and what follows it. The path is walked segment
 * by segment from the left, and the first segment that equals a table entry decides, so any prefix
 * before it is ignored. The entry's kind comes back with it for the caller to act on.
 */
#include "EndpointTable.h"

#include <vector>

namespace gameserver {

namespace {
using K = EndpointTable::Kind;
// Segments are distinct, so the order of entries does not affect the result. A repeated segment
// would hide the later entry.
const EndpointTable::Endpoint kEndpoints[] = {
    {"user.auth_token.refresh.php", "user.auth_token.refresh", K::Service},
    {"user.blob.get.php", "user.blob.get", K::Service},
    {"user.blob.set.php", "user.blob.set", K::Service},
    {"user.blob.patch.php", "user.blob.patch", K::Service},
    {"user.blob.mset.php", "user.blob.mset", K::Service},
    {"user.blob.queryDeltas.php", "user.blob.queryDeltas", K::Service},
    {"user.blob.deleteDeltas.php", "user.blob.deleteDeltas", K::Service},
    {"friend.blob.get.php", "friend.blob.get", K::Service},
    {"friend.blob.addDelta.php", "friend.blob.addDelta", K::Service},
    {"friend.blob.queryDeltas.php", "friend.blob.queryDeltas", K::Service},
    {"client.logger", "client.logger", K::Service},
    {"graph.user.add", "graph.user.add", K::Meta},
    {"graph.user.remove", "graph.user.remove", K::Meta},
    {"graph.user.checkmembership", "graph.user.checkmembership", K::Meta},
    {"graph.user.getmembers", "graph.user.getmembers", K::Meta},
    {"graph.user.getgraphlist", "graph.user.getgraphlist", K::Meta},
    {"graph.user.getconfirmlist", "graph.user.getconfirmlist", K::Meta},
    {"graph.user.getwaitlist", "graph.user.getwaitlist", K::Meta},
    {"meta.user.get", "meta.user.get", K::Meta},
    {"meta.user.update", "meta.user.update", K::Meta},
    {"query.user.graph", "query.user.graph", K::Meta},
    {"mobile_login.json", "mobile_login.json", K::Web},
    {"mobile_error.json", "mobile_error.json", K::Web},
    {"mobile_c_s.json", "mobile_c_s.json", K::Web},
    {"mobile_purchase.json", "mobile_purchase.json", K::Web},
    {"mobile_purchase_receipt.json", "mobile_purchase_receipt.json", K::Web},
};
} // namespace

// The pointer refers to the static table and must not be freed. With no match the result is null
// and resource keeps its old value.
const EndpointTable::Endpoint* EndpointTable::find(const std::string& path, std::string* resource) {
    size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] == '/') {
            ++pos;
            continue;
        }
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(pos, end - pos);
        for (const auto& ep : kEndpoints) {
            // The whole segment must be equal, including case and any ".php" ending.
            if (segment == ep.segment) {
                // For "/v1/meta.user.get/a/b" the resource is "a/b", slashes included; when the
                // endpoint ends the path it is empty. Callers that do not need it pass null.
                if (resource) *resource = end < path.size() ? path.substr(end + 1) : std::string();
                return &ep;
            }
        }
        pos = end;
    }
    return nullptr;
}

} // namespace gameserver
