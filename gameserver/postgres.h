#pragma once
// The ledger's PostgreSQL connection (libpq): statements prepared once per connection, values
// sent as parameters, lost races reported as LedgerConflict so that the write runs again.
#include <memory>
#include <string>

#include "gameserver/statement.h"

namespace ah::gameserver {

/// Connects to `url` ("postgresql://user@host:port/database?..."). Null with a reason that
/// never holds the address's password.
std::unique_ptr<DatabaseConnection> ConnectPostgres(const std::string& url, std::string& error);

}  // namespace ah::gameserver
