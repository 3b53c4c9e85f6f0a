#pragma once
#include <mutex>

namespace gameserver {

class ServerDatabase;

// Holds the database lock and one transaction; rolls back unless commit() was called, so a
// request that fails half-way leaves nothing behind.
class SqlTransaction {
public:
    explicit SqlTransaction(ServerDatabase& db, bool write = true);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void commit();

private:
    ServerDatabase& db_;
    std::unique_lock<std::mutex> lock_;
    bool open_ = false;
};

} // namespace gameserver
