#pragma once
#include <mutex>
#include <string>

#include "SqlStatement.h"

struct sqlite3;

namespace gameserver {

// The server's SQLite file (or ":memory:"). One connection, used by one request at a time:
// every access goes through an SqlTransaction, which holds the lock.
class ServerDatabase {
public:
    explicit ServerDatabase(const std::string& path); // throws std::runtime_error naming the file
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const std::string& path() const { return path_; }
    std::mutex& mutex() { return mutex_; }

    // Fixed SQL only (schema, transaction control).
    void exec(const char* sql);
    SqlStatement prepare(const std::string& sql) { return SqlStatement(db_, sql); }
    int64_t lastInsertId() const;
    int changes() const;

    // Every row of every table as text, for tests that check a refused request changed nothing.
    std::string snapshot();

private:
    void createSchema();
    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

} // namespace gameserver
