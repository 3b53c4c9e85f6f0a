/*
 * Stores deltas under their recipient and hands them out until they expire. Adding one also clears
 * that owner's expired rows in the same transaction, while a query filters by time itself and so
 * does not depend on that clearing. Reading does not consume a delta; it stays until it is removed
 * by id or purged after expiry.
 */
#include "DeltaStore.h"

#include "DeltaQuery.h"
#include "ServerDatabase.h"

namespace gameserver {

DeltaStore::DeltaStore(ServerDatabase& db) : db_(db) {}

int64_t DeltaStore::add(const std::string& owner, const std::string& sender, const std::string& type,
                        const std::string& data, int64_t now, int64_t ttlSeconds) {
    return db_.write([&](SqlTransaction& tx) {
        // Expired deltas of this owner go first, so a box never fills up with dead
        // entries.
        auto purge = tx.prepare("DELETE FROM deltas WHERE owner = ?1 AND expires <= ?2");
        purge.bindText(1, owner).bindInt(2, now).run();
        auto st = tx.prepare("INSERT INTO deltas(owner, sender, type, data, "
                             "created, expires) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        st.bindText(1, owner).bindText(2, sender).bindText(3, type).bindBlob(4, data).bindInt(5, now);
        // With now 1000 and a lifetime of 3600 this is 4600. At 4600 the delta is already gone for
        // queries, which ask for a later expiry, and ready for the purge.
        st.bindInt(6, now + ttlSeconds);
        st.run();
        int64_t id = tx.lastInsertId();
        tx.commit();
        return id;
    });
}

std::vector<DeltaStore::Delta> DeltaStore::query(const std::string& owner, const DeltaQuery& q, int64_t now) {
    std::string sql = "SELECT id, sender, type, data, expires FROM deltas WHERE "
                      "owner = ?1 AND expires > ?2";
    if (q.kind() != DeltaQuery::Kind::All) {
        // One placeholder per type; the types themselves are bound, never written
        // into the SQL.
        sql += " AND type IN (";
        // Numbers 1 and 2 belong to owner and time, so types start at 3: two types give "?3, ?4".
        // The bind loop below must use the same offset.
        for (size_t i = 0; i < q.types().size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 3);
        sql += ")";
    }
    sql += " ORDER BY id LIMIT " + std::to_string(MAX_RESULTS);
    return db_.read([&](SqlConnection& c) {
        auto st = c.prepare(sql);
        st.bindText(1, owner).bindInt(2, now);
        for (size_t i = 0; i < q.types().size(); ++i) st.bindText(static_cast<int>(i + 3), q.types()[i]);
        std::vector<Delta> out;
        while (st.step()) out.push_back({st.integer(0), st.text(1), st.text(2), st.blob(3), st.integer(4)});
        return out;
    });
}

int DeltaStore::remove(const std::string& owner, const std::vector<int64_t>& ids) {
    return db_.write([&](SqlTransaction& tx) {
        int removed = 0;
        auto st = tx.prepare("DELETE FROM deltas WHERE owner = ?1 AND id = ?2");
        for (int64_t id : ids) {
            st.bindText(1, owner).bindInt(2, id).run();
            // An id that belongs to another owner, is unknown or was already deleted in this loop
            // adds nothing.
            removed += tx.changes();
            // The statement is reused, and SQLite needs a reset before new values can be bound.
            st.reset();
        }
        tx.commit();
        return removed;
    });
}

} // namespace gameserver
