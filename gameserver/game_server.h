#pragma once
// The reference game server over HTTP: the protocol's POST paths and the configuration document,
// served by cpp-httplib on its own worker threads.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "gameserver/request_handler.h"
#include "gameserver/server_options.h"

namespace httplib {
class Server;
}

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
    /// Stops serving and waits for the worker threads. Safe to call more than once.
    void Stop();
    /// The bound port (the chosen one when started with port 0); 0 when not running.
    int Port() const { return m_port; }
    bool Running() const;

    /// The request handling behind the HTTP layer (a POST body to a protocol path).
    HandlerResult Handle(std::string_view path, std::string_view body);
    void SetClock(std::function<DateTime()> clock);
    RequestHandler& Handler() { return m_handler; }

private:
    RequestHandler m_handler;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded{false};
    int m_port = 0;
};

}  // namespace ah::gameserver
