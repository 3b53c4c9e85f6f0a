#pragma once
#include <optional>
#include <string>

#include "TokenAuthority.h"

namespace gameserver {

// One request to the game-server or meta-query service, as the HTTP layer received it.
// ServiceHandler inflates and checks it and fills in `body` and `player`.
struct ServiceRequest {
    std::string resource; // the address after the endpoint name, percent-decoded
    std::string authorization;
    std::optional<std::string> operation;   // X-Operation
    std::optional<std::string> signature;   // X-Signature
    std::optional<std::string> compression; // Q-Compression
    std::optional<std::string> ifMatch;
    std::optional<std::string> checksum; // X-Blob-Checksum
    std::string rawBody;

    std::string body; // uncompressed, signature checked
    TokenAuthority::Token player;
};

} // namespace gameserver
