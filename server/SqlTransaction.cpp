/*
 * Passes statement work straight on to the connection, so lastInsertId and changes report that
 * connection's latest results.
 */
#include "SqlTransaction.h"

#include "SqlConnection.h"

namespace gameserver {

SqlStatement SqlTransaction::prepare(const std::string& sql) { return connection_.prepare(sql); }

int64_t SqlTransaction::lastInsertId() const { return connection_.lastInsertId(); }

int SqlTransaction::changes() const { return connection_.changes(); }

} // namespace gameserver
