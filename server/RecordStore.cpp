/*
 * Records what reaches the server as rows, and answers two small questions about them. The
 * recording methods hand a lambda to ServerDatabase::write, which runs it on the writer thread
 * while the caller blocks; that is why capturing the arguments by reference works. Rows stay only
 * if the lambda reaches commit(), since otherwise its savepoint is rolled back. The lambda may run
 * a second time when its group starts over, so it must touch nothing but the database.
 */
#include "RecordStore.h"

#include <stdexcept>

#include "ServerDatabase.h"

namespace gameserver {

RecordStore::RecordStore(ServerDatabase& db) : db_(db) {}

// ?4 fills both created and last_login, and the conflict branch leaves created alone. A first
// login at 100 stores 100 and 100; another at 250 leaves 100 and 250.
void RecordStore::playerLogin(const std::string& qid, const std::string& snid, const std::string& platform,
                              int64_t now) {
    db_.write([&](SqlTransaction& tx) {
        auto st = tx.prepare("INSERT INTO players(qid, snid, platform, created, "
                             "last_login) VALUES(?1, ?2, ?3, ?4, ?4) "
                             "ON CONFLICT(qid) DO UPDATE SET snid = excluded.snid, "
                             "platform = excluded.platform, "
                             "last_login = excluded.last_login");
        st.bindText(1, qid).bindText(2, snid).bindText(3, platform).bindInt(4, now).run();
        tx.commit();
    });
}

// Reads see committed data only, but playerLogin returns after its commit, so a check made after
// it finds the row.
bool RecordStore::playerExists(const std::string& qid) {
    return db_.read([&](SqlConnection& c) {
        auto st = c.prepare("SELECT 1 FROM players WHERE qid = ?1");
        st.bindText(1, qid);
        return st.step();
    });
}

// The lines share one transaction: if one insert throws, none of them is kept.
void RecordStore::clientLog(const std::string& qid, const std::vector<std::string>& lines, int64_t now) {
    db_.write([&](SqlTransaction& tx) {
        auto st = tx.prepare("INSERT INTO client_logs(qid, line, received) VALUES(?1, ?2, ?3)");
        for (const auto& line : lines) {
            st.bindText(1, qid).bindText(2, line).bindInt(3, now).run();
            // One prepared statement serves the whole loop; it must be reset after each run before
            // it can be bound again.
            st.reset();
        }
        tx.commit();
    });
}

// version and caps are repeated on every row, while qid, message and ct come from the record
// itself. As in clientLog, the batch is kept or dropped as a whole.
void RecordStore::errorRecords(const std::string& version, const std::string& caps,
                               const std::vector<ErrorRecord>& records, int64_t now) {
    db_.write([&](SqlTransaction& tx) {
        auto st = tx.prepare("INSERT INTO error_records(received, version, caps, "
                             "qid, message, ct) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        for (const auto& r : records) {
            st.bindInt(1, now).bindText(2, version).bindText(3, caps).bindText(4, r.qid).bindText(5, r.message);
            st.bindText(6, r.ct).run();
            st.reset();
        }
        tx.commit();
    });
}

void RecordStore::purchaseCheck(const std::string& qid, const std::string& bundleId, const std::string& version,
                                int64_t price, bool allowed, int64_t now) {
    db_.write([&](SqlTransaction& tx) {
        auto st = tx.prepare("INSERT INTO purchase_checks(received, qid, bundleid, "
                             "version, price, allowed) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        st.bindInt(1, now).bindText(2, qid).bindText(3, bundleId).bindText(4, version).bindInt(5, price);
        st.bindInt(6, allowed ? 1 : 0).run();
        tx.commit();
    });
}

void RecordStore::receipt(const std::string& text, bool decoded, int64_t now) {
    db_.write([&](SqlTransaction& tx) {
        auto st = tx.prepare("INSERT INTO receipts(received, receipt, decoded) VALUES(?1, ?2, ?3)");
        st.bindInt(1, now).bindText(2, text).bindInt(3, decoded ? 1 : 0).run();
        tx.commit();
    });
}

// SQL cannot bind a table name as a parameter, so the name is matched against a fixed list and the
// list's own literal goes into the query, never the argument. A new table has to be added here, or
// counting it throws.
int64_t RecordStore::count(const std::string& table) {
    static const char* const known[] = {"players",     "blobs",         "deltas",          "graph",   "meta",
                                        "client_logs", "error_records", "purchase_checks", "receipts"};
    for (const char* name : known) {
        if (table == name) {
            return db_.read([&](SqlConnection& c) {
                auto st = c.prepare(std::string("SELECT COUNT(*) FROM ") + name);
                // COUNT(*) gives exactly one row even for an empty table, so there is a row to
                // read.
                st.step();
                return st.integer(0);
            });
        }
    }
    throw std::invalid_argument("no table " + table);
}

} // namespace gameserver
