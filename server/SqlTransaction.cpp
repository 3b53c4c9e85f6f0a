#include "SqlTransaction.h"

#include "ServerDatabase.h"

namespace gameserver {

SqlTransaction::SqlTransaction(ServerDatabase& db, bool write) : db_(db), lock_(db.mutex()) {
    db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
    open_ = true;
}

SqlTransaction::~SqlTransaction() {
    if (!open_) return;
    try {
        db_.exec("ROLLBACK");
    } catch (...) {
        // Nothing more to do: the connection rolls back on its own when the statement failed.
    }
}

void SqlTransaction::commit() {
    db_.exec("COMMIT");
    open_ = false;
}

} // namespace gameserver
