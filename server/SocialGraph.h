#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gameserver {

class ServerDatabase;
class SqlConnection;

// Named graphs of players. Each player writes only their own edges; two players are members of
// each other's graph once both have added the other, so nobody becomes someone's friend (and
// reads their blobs) by adding them alone.
//   "members": both added each other; "waiting": the owner added the other, not yet back;
//   "confirm": the other added the owner, the owner has not; "none": neither.
class SocialGraph {
public:
    enum class List { Members, Waiting, Confirm };
    static constexpr size_t MAX_LIST = 5000;

    explicit SocialGraph(ServerDatabase& db);

    std::map<std::string, std::string> add(const std::string& owner, const std::string& type,
                                           const std::vector<std::string>& players, int64_t now);
    std::map<std::string, std::string> remove(const std::string& owner, const std::string& type,
                                              const std::vector<std::string>& players);
    std::map<std::string, std::string> statuses(const std::string& owner, const std::string& type,
                                                const std::vector<std::string>& players);
    std::vector<std::string> list(const std::string& owner, const std::string& type, List which);
    // For each player, the graph types in which the two are members.
    std::map<std::string, std::vector<std::string>> sharedGraphs(const std::string& owner,
                                                                 const std::vector<std::string>& players);
    // Members of each other in at least one graph (a player is always their own friend).
    bool areFriends(const std::string& a, const std::string& b);

private:
    static std::string statusOf(SqlConnection& c, const std::string& owner, const std::string& type,
                                const std::string& player);
    static bool edge(SqlConnection& c, const std::string& from, const std::string& type, const std::string& to);
    ServerDatabase& db_;
};

} // namespace gameserver
