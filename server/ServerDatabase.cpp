#include "ServerDatabase.h"

#include <stdexcept>

#include <sqlite3.h>

namespace gameserver {

namespace {
// Tables in a fixed order; snapshot() reads them all.
const char* const kTables[] = {"players",     "blobs",         "deltas",          "graph",   "meta",
                               "client_logs", "error_records", "purchase_checks", "receipts"};
} // namespace

ServerDatabase::ServerDatabase(const std::string& path) : path_(path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        if (path != ":memory:" && !path.empty()) {
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=NORMAL");
        }
        createSchema();
    } catch (const std::exception& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("database " + path + " is not usable: " + e.what());
    }
}

ServerDatabase::~ServerDatabase() {
    if (db_) sqlite3_close(db_);
}

void ServerDatabase::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

int64_t ServerDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int ServerDatabase::changes() const { return sqlite3_changes(db_); }

void ServerDatabase::createSchema() {
    exec(R"SQL(
CREATE TABLE IF NOT EXISTS players(
  qid TEXT PRIMARY KEY, snid TEXT NOT NULL, platform TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL, last_login INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS blobs(
  qid TEXT NOT NULL, type TEXT NOT NULL, data BLOB NOT NULL, cas TEXT NOT NULL,
  md5 TEXT NOT NULL, mtime INTEGER NOT NULL, PRIMARY KEY(qid, type));
CREATE TABLE IF NOT EXISTS deltas(
  id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL, sender TEXT NOT NULL,
  type TEXT NOT NULL, data BLOB NOT NULL, created INTEGER NOT NULL, expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS deltas_owner ON deltas(owner, type);
CREATE TABLE IF NOT EXISTS graph(
  owner TEXT NOT NULL, graph_type TEXT NOT NULL, member TEXT NOT NULL, created INTEGER NOT NULL,
  PRIMARY KEY(owner, graph_type, member));
CREATE INDEX IF NOT EXISTS graph_member ON graph(member, graph_type);
CREATE TABLE IF NOT EXISTS meta(qid TEXT PRIMARY KEY, fields TEXT NOT NULL, cas TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS client_logs(
  id INTEGER PRIMARY KEY AUTOINCREMENT, qid TEXT NOT NULL, line TEXT NOT NULL, received INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS error_records(
  id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL, version TEXT NOT NULL,
  caps TEXT NOT NULL, qid TEXT NOT NULL, message TEXT NOT NULL, ct TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS purchase_checks(
  id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL, qid TEXT NOT NULL,
  bundleid TEXT NOT NULL, version TEXT NOT NULL, price INTEGER NOT NULL, allowed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS receipts(
  id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL, receipt TEXT NOT NULL,
  decoded INTEGER NOT NULL);
PRAGMA user_version = 1;
)SQL");
}

std::string ServerDatabase::snapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    for (const char* table : kTables) {
        out += "[";
        out += table;
        out += "]\n";
        // The table name is one of the fixed names above, never input.
        SqlStatement st = prepare(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                if (c) out += '\x1f';
                out += st.isNull(c) ? std::string("NULL") : st.blob(c);
            }
            out += '\n';
        }
    }
    return out;
}

} // namespace gameserver
