#pragma once
// The reference game server over HTTP: the protocol's POST paths and the configuration document.
// Connections are served by a few event-driven I/O threads (Boost.Beast over Asio), so a slow or
// idle client holds a socket, never a thread; the handler's database work runs on a worker pool.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gameserver/request_handler.h"
#include "gameserver/server_options.h"

namespace ah::gameserver {

class GameServer {
public:
    GameServer();
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// Opens the database and the configuration, binds `host:port`, then serves on its own
    /// threads. Returns once connections are accepted; false with a reason when it cannot.
    bool Start(const ServerOptions& options, std::string& error);
    /// Stops accepting, cuts connections that wait for a request, lets the answers being made
    /// go out (for at most `ServerOptions::shutdownGraceSeconds`), then joins the threads.
    /// Safe to call more than once.
    void Stop();
    /// The bound port (the chosen one when started with port 0); 0 when not running.
    int Port() const { return m_port; }
    bool Running() const;
    /// Connections currently open.
    size_t Connections() const;

    /// The request handling behind the HTTP layer (a POST body to a protocol path).
    HandlerResult Handle(std::string_view path, std::string_view body);
    void SetClock(std::function<DateTime()> clock);
    RequestHandler& Handler() { return m_handler; }

    struct Http;

private:
    RequestHandler m_handler;
    std::unique_ptr<Http> m_http;
    int m_port = 0;
};

}  // namespace ah::gameserver
