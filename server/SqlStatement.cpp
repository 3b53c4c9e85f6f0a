/*
 * Wraps one SQLite statement so that callers bind values, step through rows and read columns, with
 * errors from preparing, binding and stepping thrown as exceptions. A null busy_ marks a statement
 * this object owns, while a set one marks a loan from a connection's cache; the destructor
 * finalizes the first and gives back the second. After stepping, reset must come before new values
 * are bound. Text and blobs are copied out, so they outlive the next step.
 */
#include "SqlStatement.h"

#include <stdexcept>

#include <sqlite3.h>

namespace gameserver {

SqlStatement::SqlStatement(sqlite3* db, const std::string& sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = std::string("cannot prepare statement: ") + sqlite3_errmsg(db_);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw std::runtime_error(msg);
    }
}

SqlStatement::SqlStatement(sqlite3* db, sqlite3_stmt* stmt, bool* busy) : db_(db), stmt_(stmt), busy_(busy) {
    *busy_ = true;
}

SqlStatement::~SqlStatement() {
    if (!stmt_) return;
    if (busy_) {
        // Back to the cache ready for the next use; a reset also ends any read it
        // still holds.
        sqlite3_reset(stmt_);
        // sqlite3_reset leaves bindings in place, so without this the next borrower would inherit
        // old values in any parameter it did not bind.
        sqlite3_clear_bindings(stmt_);
        *busy_ = false;
    } else {
        sqlite3_finalize(stmt_);
    }
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), busy_(other.busy_) {
    // A null stmt_ makes the moved-from object's destructor return at once, so the statement is
    // not finalized twice or handed back to the cache while its new holder uses it.
    other.stmt_ = nullptr;
    other.busy_ = nullptr;
}

void SqlStatement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db_));
}

SqlStatement& SqlStatement::bindText(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the argument may be a temporary that
    // ends before step.
    check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind text");
    return *this;
}

SqlStatement& SqlStatement::bindBlob(int index, const std::string& bytes) {
    // A zero-length blob is still a blob, not NULL.
    check(sqlite3_bind_blob64(stmt_, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT),
          "bind blob");
    return *this;
}

SqlStatement& SqlStatement::bindInt(int index, int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value), "bind integer");
    return *this;
}

SqlStatement& SqlStatement::bindNull(int index) {
    check(sqlite3_bind_null(stmt_, index), "bind null");
    return *this;
}

bool SqlStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("statement failed: ") + sqlite3_errmsg(db_));
}

void SqlStatement::run() {
    // Rows, if there are any, are discarded; the loop ends at completion or through the exception
    // from step.
    while (step()) {}
}

void SqlStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string SqlStatement::text(int column) const {
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    // The length is read after the text call because that call may convert the value and so change
    // its byte count.
    int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::string SqlStatement::blob(int column) const {
    const void* p = sqlite3_column_blob(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both come out as
    // an empty string; isNull tells them apart.
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

int64_t SqlStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool SqlStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

int SqlStatement::columnCount() const { return sqlite3_column_count(stmt_); }

} // namespace gameserver
