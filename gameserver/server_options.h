#pragma once
// What the reference game server needs to run. A plain struct so that the library stays free of
// the hub's settings code: the executables fill it from their own settings.
#include <cstddef>
#include <map>
#include <string>

namespace ah::gameserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 5000;                   ///< 0 binds any free port (see GameServer::Port)
    std::string dataDir;               ///< holds the database; created when missing
    /// "postgresql://..." keeps the books there instead, shared with other server processes.
    std::string database;
    std::string configDocumentPath;    ///< remote configuration file; empty = built-in defaults
    std::string protocolKey;           ///< 16 uppercase hexadecimal characters; never logged
    double wheelPeriodHours = 24;      ///< wait between two paid wheel prizes
    double redeemPeriodHours = 24;     ///< at most one redemption per device in this time
    double timeReductionMinutes = 30;  ///< how much "time/" moves the wheel's end earlier
    int defaultGameCap = 500;          ///< most coins one plain run may report
    /// Per-game caps keyed by the name of a plain run upload ("DD_AvoidBox").
    std::map<std::string, int> gameCaps;
    double resendWindowSeconds = 5;   ///< an equal upload this soon after is a resend
    /// How long the first answer of an upload with a run id is kept for its copies. Never less
    /// than a week: a hub may stay offline that long with the upload in its outbox.
    double runKeepDays = 7;
    size_t maxBodyBytes = 16 * 1024;  ///< larger requests are refused unread
    int threads = 8;                  ///< workers that run the handler (database work)

    int ioThreads = 2;                 ///< threads that move bytes for every connection
    double requestTimeoutSeconds = 5;  ///< a whole request (headers and body) must arrive in this
    double idleTimeoutSeconds = 2;     ///< a kept-alive connection with no request is closed
    double shutdownGraceSeconds = 1;   ///< how long Stop lets answers being made go out
};

/// The database file inside ServerOptions::dataDir.
inline constexpr const char* kDatabaseFileName = "gameserver.db";

}  // namespace ah::gameserver
