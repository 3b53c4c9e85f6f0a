#pragma once
#include <memory>
#include <optional>
#include <string>

namespace dorvak {
class Dorvak;
}

namespace pondaro {

class PlayerInfo;

// The record one login workflow and its active state share.
struct LoginContext {
    std::optional<std::string> snid;       // "1" or "24"
    std::shared_ptr<PlayerInfo> savedInfo; // the player kept by saveTempBlob
    // The kept player's account and its client, so a merge can reach that account's copy.
    std::shared_ptr<dorvak::Dorvak> savedClient;
    std::string savedQid;

    void clear() { *this = LoginContext{}; }
};

} // namespace pondaro
