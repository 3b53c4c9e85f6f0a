#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gameserver {

class DeltaQuery;
class ServerDatabase;

// Small blobs that one player leaves for another. The owner is the recipient.
class DeltaStore {
public:
    struct Delta {
        int64_t id = 0;
        std::string sender;
        std::string type;
        std::string data;
        int64_t expires = 0;
    };
    static constexpr size_t MAX_RESULTS = 500;

    explicit DeltaStore(ServerDatabase& db);

    int64_t add(const std::string& owner, const std::string& sender, const std::string& type, const std::string& data,
                int64_t now, int64_t ttlSeconds);
    // The owner's unexpired deltas that the query selects, oldest first.
    std::vector<Delta> query(const std::string& owner, const DeltaQuery& q, int64_t now);
    // Deletes only deltas of `owner`; gives how many went.
    int remove(const std::string& owner, const std::vector<int64_t>& ids);

private:
    ServerDatabase& db_;
};

} // namespace gameserver
