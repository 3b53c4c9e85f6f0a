/*
 * Keeps directed edges between players in the graph table and works out relationships from whether
 * an edge exists in one or both directions. add and remove change only rows whose owner is the
 * given player, and the mutual state is not stored, so it cannot disagree with the edges. Both
 * report statuses read inside their own write transaction; the remaining queries go through a
 * database read.
 */
#include "SocialGraph.h"

#include "ServerDatabase.h"

namespace gameserver {

SocialGraph::SocialGraph(ServerDatabase& db) : db_(db) {}

bool SocialGraph::edge(SqlConnection& c, const std::string& from, const std::string& type, const std::string& to) {
    auto st = c.prepare("SELECT 1 FROM graph WHERE owner = ?1 AND graph_type = "
                        "?2 AND member = ?3");
    st.bindText(1, from).bindText(2, type).bindText(3, to);
    return st.step();
}

// One lookup per direction decides the state. If A has added B but B has not added A, the answer
// is "waiting" with A as owner and "confirm" with B as owner.
std::string SocialGraph::statusOf(SqlConnection& c, const std::string& owner, const std::string& type,
                                  const std::string& player) {
    bool out = edge(c, owner, type, player);
    bool in = edge(c, player, type, owner);
    if (out && in) return "members";
    if (out) return "waiting";
    if (in) return "confirm";
    return "none";
}

std::map<std::string, std::string> SocialGraph::add(const std::string& owner, const std::string& type,
                                                    const std::vector<std::string>& players, int64_t now) {
    return db_.write([&](SqlTransaction& tx) {
        // With OR IGNORE, a row that would break a uniqueness constraint is skipped instead of
        // failing the whole batch.
        auto ins = tx.prepare("INSERT OR IGNORE INTO graph(owner, graph_type, "
                              "member, created) VALUES(?1, ?2, ?3, ?4)");
        std::map<std::string, std::string> out;
        for (const auto& p : players) {
            // A player's own id gets no edge and is answered with "none"; a self-edge would be
            // found in both directions and read as "members".
            if (p != owner) {
                ins.bindText(1, owner).bindText(2, type).bindText(3, p).bindInt(4, now).run();
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so the next player depends on this.
                ins.reset();
            }
            // Read on the transaction's own connection, so that it sees the insert just made
            // although nothing is committed yet.
            out[p] = p == owner ? "none" : statusOf(tx.connection(), owner, type, p);
        }
        // Without this call the edges would be rolled back after the work returns, while the
        // caller would still receive the new statuses.
        tx.commit();
        return out;
    });
}

std::map<std::string, std::string> SocialGraph::remove(const std::string& owner, const std::string& type,
                                                       const std::vector<std::string>& players) {
    return db_.write([&](SqlTransaction& tx) {
        auto del = tx.prepare("DELETE FROM graph WHERE owner = ?1 AND graph_type = "
                              "?2 AND member = ?3");
        std::map<std::string, std::string> out;
        for (const auto& p : players) {
            del.bindText(1, owner).bindText(2, type).bindText(3, p).run();
            del.reset();
            // Only the owner's edge is gone. If the other player still has theirs, the answer is
            // "confirm", not "none".
            out[p] = statusOf(tx.connection(), owner, type, p);
        }
        tx.commit();
        return out;
    });
}

std::map<std::string, std::string> SocialGraph::statuses(const std::string& owner, const std::string& type,
                                                         const std::vector<std::string>& players) {
    return db_.read([&](SqlConnection& c) {
        std::map<std::string, std::string> out;
        for (const auto& p : players) out[p] = statusOf(c, owner, type, p);
        return out;
    });
}

std::vector<std::string> SocialGraph::list(const std::string& owner, const std::string& type, List which) {
    const char* sql = nullptr;
    switch (which) {
    case List::Members:
        sql = "SELECT g.member FROM graph g WHERE g.owner = ?1 AND g.graph_type = "
              "?2 AND EXISTS "
              "(SELECT 1 FROM graph h WHERE h.owner = g.member AND h.graph_type = "
              "g.graph_type AND h.member = ?1) "
              "ORDER BY g.member LIMIT ?3";
        break;
    // The same outgoing edges as Members with the reverse-edge test negated, so an edge falls
    // under one of the two and not both.
    case List::Waiting:
        sql = "SELECT g.member FROM graph g WHERE g.owner = ?1 AND g.graph_type = "
              "?2 AND NOT EXISTS "
              "(SELECT 1 FROM graph h WHERE h.owner = g.member AND h.graph_type = "
              "g.graph_type AND h.member = ?1) "
              "ORDER BY g.member LIMIT ?3";
        break;
    // Starts from the other side: the rows are edges that name this player as member, so the id
    // returned is g.owner, and the subquery drops those the player has added back.
    case List::Confirm:
        sql = "SELECT g.owner FROM graph g WHERE g.member = ?1 AND g.graph_type = "
              "?2 AND NOT EXISTS "
              "(SELECT 1 FROM graph h WHERE h.owner = ?1 AND h.graph_type = "
              "g.graph_type AND h.member = g.owner) "
              "ORDER BY g.owner LIMIT ?3";
        break;
    }
    return db_.read([&](SqlConnection& c) {
        auto st = c.prepare(sql);
        // The limit applies after the sort, so a longer list is cut to its first 5000 ids.
        st.bindText(1, owner).bindText(2, type).bindInt(3, static_cast<int64_t>(MAX_LIST));
        std::vector<std::string> out;
        while (st.step()) out.push_back(st.text(0));
        return out;
    });
}

std::map<std::string, std::vector<std::string>> SocialGraph::sharedGraphs(const std::string& owner,
                                                                          const std::vector<std::string>& players) {
    return db_.read([&](SqlConnection& c) {
        // The self-join pairs an edge with its reverse in the same graph type, so a type appears
        // only when both players added each other in it.
        auto st = c.prepare("SELECT g.graph_type FROM graph g JOIN graph h ON "
                            "h.owner = g.member AND h.graph_type = g.graph_type "
                            "AND h.member = g.owner WHERE g.owner = ?1 AND "
                            "g.member = ?2 ORDER BY g.graph_type");
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& p : players) {
            // Creating the entry before the query means a player with no shared type still
            // appears, with an empty list.
            auto& types = out[p];
            st.bindText(1, owner).bindText(2, p);
            while (st.step()) types.push_back(st.text(0));
            st.reset();
        }
        return out;
    });
}

bool SocialGraph::areFriends(const std::string& a, const std::string& b) {
    // Answered before the query because add stores no self-edge, so the join could not be relied
    // on to find one.
    if (a == b) return true;
    return db_.read([&](SqlConnection& c) {
        // Both edges must have the same graph type: A adding B in one type and B adding A in
        // another do not make them friends.
        auto st = c.prepare("SELECT 1 FROM graph g JOIN graph h ON h.owner = g.member AND "
                            "h.graph_type = g.graph_type "
                            "AND h.member = g.owner WHERE g.owner = ?1 AND g.member = ?2 LIMIT 1");
        st.bindText(1, a).bindText(2, b);
        return st.step();
    });
}

} // namespace gameserver
