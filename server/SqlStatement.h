#pragma once
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace gameserver {

// One prepared statement. Values go in only through bind(); nothing from
// outside is ever pasted into SQL text. A statement borrowed from a
// connection's cache goes back to it, reset, when this object ends; one made on
// its own is finalized.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const std::string& sql);
    // Borrows `stmt` from a cache, which marks it busy through `busy` until this
    // ends.
    SqlStatement(sqlite3* db, sqlite3_stmt* stmt, bool* busy);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&&) = delete;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Parameters count from 1, as in SQLite.
    SqlStatement& bindText(int index, const std::string& value);
    SqlStatement& bindBlob(int index, const std::string& bytes);
    SqlStatement& bindInt(int index, int64_t value);
    SqlStatement& bindNull(int index);

    // True while a row is available; throws on an error.
    bool step();
    // Runs a statement that gives no rows.
    void run();
    // Ready to run again with new values.
    void reset();

    std::string text(int column) const;
    std::string blob(int column) const;
    int64_t integer(int column) const;
    bool isNull(int column) const;
    int columnCount() const;

private:
    void check(int rc, const char* what) const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool* busy_ = nullptr; // set: borrowed from a cache
};

} // namespace gameserver
