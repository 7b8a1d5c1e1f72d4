#include "gameserver/game_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

#include "platform/engine/log.h"

namespace ah::gameserver {
namespace {

void ReuseAddressOnly(int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

void Reply(httplib::Response& res, const HandlerResult& result) {
    res.status = result.status;
    res.set_content(result.body, result.contentType.c_str());
}

}  // namespace

GameServer::GameServer() = default;

GameServer::~GameServer() {
    Stop();
}

bool GameServer::Start(const ServerOptions& options, std::string& error) {
    if (m_http) {
        error = "the game server is already running";
        return false;
    }
    if (!m_handler.Open(options, error)) return false;

    auto http = std::make_unique<httplib::Server>();
    const int threads = options.threads > 0 ? options.threads : 1;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http->set_tcp_nodelay(true);
    http->set_keep_alive_max_count(1000);
    // Short idle keep-alive: each worker serves one connection at a time, and Stop waits for it.
    http->set_keep_alive_timeout(2);
    http->set_read_timeout(5, 0);
    http->set_write_timeout(5, 0);
    http->set_payload_max_length(options.maxBodyBytes);
    // httplib's default sets SO_REUSEPORT, which lets a second server bind the same port and
    // take half of the requests to its own books. SO_REUSEADDR alone still allows a quick
    // restart. The socket is kept to widen httplib's listen backlog of 5 after binding.
    int listenSocket = -1;
    http->set_socket_options([&listenSocket](int sock) {
        ReuseAddressOnly(sock);
        listenSocket = sock;
    });
    const httplib::Server::HandlerWithResponse tooLarge = [](const httplib::Request&,
                                                             httplib::Response& res) {
        // A body over the limit is a request we refuse like any other that does not open.
        if (res.status == 413) {
            res.status = 400;
            res.set_content("request too large", "text/plain");
        }
        return httplib::Server::HandlerResponse::Unhandled;
    };
    http->set_error_handler(tooLarge);

    RequestHandler* handler = &m_handler;
    http->Post(".*", [handler](const httplib::Request& req, httplib::Response& res) {
        Reply(res, handler->Handle(req.path, req.body));
    });
    http->Get(".*", [handler](const httplib::Request& req, httplib::Response& res) {
        Reply(res, handler->HandleGet(req.path));
    });
    const auto other = [](const httplib::Request& req, httplib::Response& res) {
        Reply(res, RequestHandler::IsProtocolPath(req.path) || req.path == kConfigDocumentPath
                       ? HandlerResult{400, "method not allowed here", "text/plain"}
                       : HandlerResult{404, "unknown path", "text/plain"});
    };
    http->Put(".*", other);
    http->Patch(".*", other);
    http->Delete(".*", other);
    http->Options(".*", other);

    int port = options.port;
    if (port == 0) {
        port = http->bind_to_any_port(options.host);
        if (port <= 0) {
            error = "cannot bind " + options.host + " to any port";
            return false;
        }
    } else if (!http->bind_to_port(options.host, port)) {
        error = "cannot listen on " + options.host + ":" + std::to_string(port) +
                " (in use, or not an address of this machine)";
        return false;
    }

    // A burst of new connections (many hubs at once, a load test) overflows a backlog of 5
    // and costs each dropped one a second; listening again only raises the limit.
    if (listenSocket >= 0) ::listen(listenSocket, SOMAXCONN);
    http->set_socket_options(ReuseAddressOnly);

    m_listenEnded = false;
    httplib::Server* raw = http.get();
    m_thread = std::thread([this, raw] {
        raw->listen_after_bind();
        m_listenEnded = true;
    });
    // Stop must not race the listener's start: httplib ignores a stop that comes first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!raw->is_running() && !m_listenEnded && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_http = std::move(http);
    if (!raw->is_running()) {
        Stop();
        error = "the game server did not start listening";
        return false;
    }
    m_port = port;
    Log::Info("game server listening on " + options.host + ":" + std::to_string(port));
    return true;
}

void GameServer::Stop() {
    if (m_http) m_http->stop();
    if (m_thread.joinable()) m_thread.join();
    if (m_http) Log::Info("game server stopped");
    m_http.reset();
    m_port = 0;
}

bool GameServer::Running() const {
    return m_http && m_http->is_running();
}

HandlerResult GameServer::Handle(std::string_view path, std::string_view body) {
    return m_handler.Handle(path, body);
}

void GameServer::SetClock(std::function<DateTime()> clock) {
    m_handler.SetClock(std::move(clock));
}

}  // namespace ah::gameserver
