#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "SqlStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

// One SQLite connection and the statements prepared on it, kept for reuse: the
// server runs the same few statements over and over. Used by one thread at a
// time.
class SqlConnection {
public:
    // Throws std::runtime_error naming the file.
    explicit SqlConnection(const std::string& path);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Fixed SQL only (schema, pragmas, transaction control).
    void exec(const char* sql);
    // A cached statement, or a statement of its own when the cached one is in
    // use.
    SqlStatement prepare(const std::string& sql);
    int64_t lastInsertId() const;
    int changes() const;
    bool inTransaction() const;
    sqlite3* handle() { return db_; }

private:
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };
    static constexpr size_t MAX_CACHED = 256;

    sqlite3* db_ = nullptr;
    // Node-based, so a borrowed statement's `busy` flag stays put while others
    // are added.
    std::unordered_map<std::string, Cached> statements_;
};

} // namespace gameserver
