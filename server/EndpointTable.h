#pragma once
#include <string>

namespace gameserver {

// The addresses the server answers. The client builds them as a configured base followed by
// the endpoint name (and a resource), so any base path works: the first path segment that
// names an endpoint decides, and what follows it is the resource.
class EndpointTable {
public:
    enum class Kind {
        Service, // the game-server service: token, compressed body, envelope with "error"
        Meta,    // the meta-query server: token, JSON body, envelope with "status" and "result"
        Web,     // the game's web endpoints: form fields, session text instead of a token
    };
    struct Endpoint {
        const char* segment;   // as it appears in the address
        const char* operation; // the X-Operation it must carry (Web: the segment)
        Kind kind;
    };

    // nullptr when the address names no endpoint.
    static const Endpoint* find(const std::string& path, std::string* resource);
};

} // namespace gameserver
