#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gameserver {

class ServerDatabase;

// Write-mostly records: players seen at login, client log lines, remote error records,
// purchase checks and receipts.
class RecordStore {
public:
    struct ErrorRecord {
        std::string message;
        std::string qid;
        std::string ct;
    };

    explicit RecordStore(ServerDatabase& db);

    void playerLogin(const std::string& qid, const std::string& snid, const std::string& platform, int64_t now);
    // Whether a login has recorded the player (and nobody removed them since).
    bool playerExists(const std::string& qid);
    void clientLog(const std::string& qid, const std::vector<std::string>& lines, int64_t now);
    void errorRecords(const std::string& version, const std::string& caps, const std::vector<ErrorRecord>& records,
                      int64_t now);
    void purchaseCheck(const std::string& qid, const std::string& bundleId, const std::string& version, int64_t price,
                       bool allowed, int64_t now);
    void receipt(const std::string& text, bool decoded, int64_t now);

    // Row count of one of the server's tables (the name must be one of them).
    int64_t count(const std::string& table);

private:
    ServerDatabase& db_;
};

} // namespace gameserver
