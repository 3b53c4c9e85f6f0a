/*
 * Opens a SQLite database and hands out prepared statements, reusing them by SQL text. A cached
 * statement has a busy flag that the borrowing SqlStatement sets and later clears, so asking for
 * the same text during that time gives a separate statement. The connection finalizes the cached
 * ones itself, which means that borrowed statements must end before it does.
 */
#include "SqlConnection.h"

#include <stdexcept>

#include <sqlite3.h>

namespace gameserver {

SqlConnection::SqlConnection(const std::string& path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        // SQLite can give back a handle even when opening fails, and the destructor does not run
        // after a constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(msg);
    }
    sqlite3_busy_timeout(db_, 5000);
}

SqlConnection::~SqlConnection() {
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so these
    // go first.
    for (auto& [sql, c] : statements_) sqlite3_finalize(c.stmt);
    sqlite3_close(db_);
}

void SqlConnection::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db_);
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

SqlStatement SqlConnection::prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        if (!it->second.busy) return SqlStatement(db_, it->second.stmt, &it->second.busy);
        return SqlStatement(db_, sql); // the same statement nested in itself
    }
    // A full cache evicts nothing; further texts get a statement that lives only as long as its
    // SqlStatement.
    if (statements_.size() >= MAX_CACHED) return SqlStatement(db_, sql);
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = std::string("cannot prepare statement: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        throw std::runtime_error(msg);
    }
    // The entry is added only after preparing succeeded, so a failed text leaves no null statement
    // in the cache.
    auto& c = statements_[sql];
    c.stmt = stmt;
    return SqlStatement(db_, c.stmt, &c.busy);
}

int64_t SqlConnection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int SqlConnection::changes() const { return sqlite3_changes(db_); }

bool SqlConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

} // namespace gameserver
