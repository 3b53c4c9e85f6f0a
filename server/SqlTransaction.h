#pragma once
#include <cstdint>
#include <string>

#include "SqlStatement.h"

namespace gameserver {

class SqlConnection;

// One request's share of a group commit (see ServerDatabase::write): its
// changes stay only if commit() is called before its work returns. Otherwise,
// or when the work throws, they are rolled back to the request's own savepoint
// and the other requests of the group keep theirs.
class SqlTransaction {
public:
    explicit SqlTransaction(SqlConnection& connection) : connection_(connection) {}
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    SqlConnection& connection() { return connection_; }
    SqlStatement prepare(const std::string& sql);
    int64_t lastInsertId() const;
    int changes() const;

    // Keeps this request's changes; they are on disk when ServerDatabase::write
    // returns.
    void commit() { committed_ = true; }
    bool committed() const { return committed_; }

private:
    SqlConnection& connection_;
    bool committed_ = false;
};

} // namespace gameserver
