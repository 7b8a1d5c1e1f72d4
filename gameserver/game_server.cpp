#include "gameserver/game_server.h"

#include <pthread.h>
#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/log.h"

namespace ah::gameserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

constexpr size_t kHeaderLimit = 8 * 1024;
// Bytes read but not yet parsed; a chunk-size line that never ends is refused at this size.
constexpr size_t kBufferLimit = kHeaderLimit + 8 * 1024;
// A client that is told "no" keeps sending its body; reading it out (for at most a request's
// time) lets the answer reach it instead of a reset or a broken pipe.

SteadyClock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(seconds > 0 ? seconds : 0.001));
}

// Every connection is a descriptor; the soft limit (often 1,024) would refuse a crowd of
// idle keep-alive clients long before the machine runs short.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

class Session;

}  // namespace

struct GameServer::Http {
    ServerOptions options;
    RequestHandler* handler = nullptr;
    std::mutex sessionsMutex;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
    std::atomic<bool> stopping{false};
    // Declared after the session table: sessions still queued in the context unregister
    // themselves when it is destroyed.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    asio::steady_timer sweep{io};
    std::optional<asio::thread_pool> workers;
    std::vector<std::thread> ioThreads;

    void Accept();
    // Every connection's deadline is checked here a few times a second: a timer armed and
    // cancelled at every read and write would cost a busy server more than its requests.
    void Sweep();
    HandlerResult Respond(const http::request<http::string_body>& request) const;
    /// The answer when it can be made without waiting for a commit.
    std::optional<HandlerResult> AnswerAtOnce(
        const http::request<http::string_body>& request) const;
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, GameServer::Http& server)
        : m_stream(std::move(socket)), m_server(server), m_buffer(kBufferLimit) {}
    ~Session() {
        std::lock_guard lock(m_server.sessionsMutex);
        m_server.sessions.erase(this);
    }

    void Start() {
        {
            std::lock_guard lock(m_server.sessionsMutex);
            m_server.sessions.emplace(this, weak_from_this());
        }
        asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->Await(); });
    }

    /// On the session's strand: a connection waiting for a request closes now; one whose answer
    /// is being made closes once it is written.
    void Shut() {
        m_closing = true;
        if (!m_busy) Close();
    }
    auto Executor() { return m_stream.get_executor(); }

    bool Late(SteadyClock::rep now) const {
        return m_deadline.load(std::memory_order_relaxed) < now;
    }
    /// On the session's strand: closes the connection if it is still past its deadline.
    void Expire() {
        if (Late(SteadyClock::now().time_since_epoch().count())) Close();
    }

private:
    // Waits for the next request under the short keep-alive idle time. A request is parsed from
    // what each read brought, so one that arrives whole (the usual case) costs a single read.
    void Await() {
        if (m_closing) return Close();
        m_parser.emplace();
        m_parser->header_limit(kHeaderLimit);
        m_parser->body_limit(m_server.options.maxBodyBytes);
        m_deadlineSet = false;
        m_continued = false;
        if (m_buffer.size() > 0) return Parse();  // the start of a pipelined request
        SetDeadline(m_server.options.idleTimeoutSeconds);
        ReadSome();
    }

    void ReadSome() {
        const size_t room = std::min<size_t>(4096, m_buffer.max_size() - m_buffer.size());
        if (room == 0) return Fail(http::error::buffer_overflow);
        m_stream.async_read_some(m_buffer.prepare(room),
                                 [self = shared_from_this()](beast::error_code ec, size_t n) {
                                     self->m_buffer.commit(n);
                                     // A timeout, a reset or a closed connection has nobody
                                     // left to answer.
                                     if (ec || self->m_closing) return self->Close();
                                     self->Parse();
                                 });
    }

    void Parse() {
        beast::error_code ec;
        while (m_buffer.size() > 0 && !m_parser->is_done()) {
            const size_t used = m_parser->put(m_buffer.data(), ec);
            m_buffer.consume(used);
            if (ec == http::error::need_more) {
                ec = {};
                break;
            }
            if (ec) return Fail(ec);
            if (used == 0) break;
        }
        if (m_parser->is_done()) return Dispatch();
        // One deadline for the whole request, headers and body, from its first read: a client
        // that trickles bytes is cut at it however often it sends.
        if (!m_deadlineSet) {
            m_deadlineSet = true;
            SetDeadline(m_server.options.requestTimeoutSeconds);
        }
        if (m_parser->is_header_done() && !m_continued) {
            m_continued = true;
            const auto& header = m_parser->get();
            if (beast::iequals(header[http::field::expect], "100-continue")) {
                m_continue.version(header.version());
                m_continue.result(http::status::continue_);
                http::async_write(m_stream, m_continue,
                                  [self = shared_from_this()](beast::error_code e, size_t) {
                                      if (e) return self->Close();
                                      self->ReadSome();
                                  });
                return;
            }
        }
        ReadSome();
    }

    void Fail(beast::error_code ec) {
        if (ec == http::error::body_limit || ec == http::error::header_limit ||
            ec == http::error::buffer_overflow)
            return Answer({400, "request too large", "text/plain"}, 11, false);
        Answer({400, "bad request", "text/plain"}, 11, false);
    }

    // An answer that may wait for a commit is made on the worker pool, never on an I/O thread.
    // The rest (the document, sign-ins and block checks that change nothing, refusals) is
    // answered in place: the hop to a worker and back would cost more than the work.
    void Dispatch() {
        m_busy = true;
        m_deadline = kNoDeadline;  // the handler's time is not the client's
        m_request = m_parser->release();
        if (auto result = m_server.AnswerAtOnce(m_request))
            return Answer(std::move(*result), m_request.version(), m_request.keep_alive());
        asio::post(*m_server.workers, [self = shared_from_this()] {
            HandlerResult result = self->m_server.Respond(self->m_request);
            asio::post(self->Executor(), [self, result = std::move(result)]() mutable {
                self->Answer(std::move(result), self->m_request.version(),
                             self->m_request.keep_alive());
            });
        });
    }

    void Answer(HandlerResult result, unsigned version, bool keepAlive) {
        m_busy = true;
        m_response = {};
        m_response.version(version);
        m_response.result(static_cast<unsigned>(result.status));
        m_response.set(http::field::content_type, result.contentType);
        m_response.body() = std::move(result.body);
        m_response.keep_alive(keepAlive && !m_closing && !m_server.stopping);
        m_response.prepare_payload();
        SetDeadline(m_server.options.requestTimeoutSeconds);
        http::async_write(m_stream, m_response,
                          [self = shared_from_this()](beast::error_code ec, size_t) {
                              self->m_busy = false;
                              if (ec) return self->Close();
                              if (!self->m_response.keep_alive()) return self->Linger();
                              self->Await();
                          });
    }

    // Half-closes, then drops what the client still sends until it closes too or time is up.
    void Linger() {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        SetDeadline(m_server.options.requestTimeoutSeconds);
        Drain();
    }
    void Drain() {
        m_buffer.clear();
        m_stream.async_read_some(m_buffer.prepare(4096),
                                 [self = shared_from_this()](beast::error_code ec, size_t) {
                                     if (ec) return self->Close();
                                     self->Drain();
                                 });
    }

    void SetDeadline(double seconds) {
        m_deadline.store((SteadyClock::now() + Seconds(seconds)).time_since_epoch().count(),
                         std::memory_order_relaxed);
    }

    void Close() {
        m_deadline = kNoDeadline;
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        m_stream.close();
    }

    beast::tcp_stream m_stream;
    GameServer::Http& m_server;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::request<http::string_body> m_request;  // the one being answered
    http::response<http::string_body> m_response;
    http::response<http::empty_body> m_continue;
    bool m_busy = false;
    bool m_closing = false;
    bool m_deadlineSet = false;
    bool m_continued = false;
    static constexpr SteadyClock::rep kNoDeadline = std::numeric_limits<SteadyClock::rep>::max();
    std::atomic<SteadyClock::rep> m_deadline{kNoDeadline};  // read by the sweep
};

}  // namespace

void GameServer::Http::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors or memory: try again shortly rather than spin.
            Log::Warning("game server: cannot accept a connection: " + ec.message());
            acceptRetry.expires_after(std::chrono::milliseconds(100));
            acceptRetry.async_wait([this](beast::error_code waitError) {
                if (!waitError) Accept();
            });
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), *this)->Start();
        Accept();
    });
}

void GameServer::Http::Sweep() {
    sweep.expires_after(std::chrono::milliseconds(100));
    sweep.async_wait([this](beast::error_code ec) {
        if (ec || stopping) return;
        const auto now = SteadyClock::now().time_since_epoch().count();
        std::vector<std::shared_ptr<Session>> late;
        {
            std::lock_guard lock(sessionsMutex);
            for (auto& [raw, weak] : sessions)
                if (raw->Late(now))
                    if (auto session = weak.lock()) late.push_back(std::move(session));
        }
        for (auto& session : late)
            asio::post(session->Executor(), [session] { session->Expire(); });
        Sweep();
    });
}

HandlerResult GameServer::Http::Respond(const http::request<http::string_body>& request) const {
    std::string_view path = request.target();
    path = path.substr(0, path.find('?'));
    switch (request.method()) {
        case http::verb::post:
            return handler->Handle(path, request.body());
        case http::verb::get:
            return handler->HandleGet(path);
        default:
            return RequestHandler::IsProtocolPath(path) || path == kConfigDocumentPath
                       ? HandlerResult{400, "method not allowed here", "text/plain"}
                       : HandlerResult{404, "unknown path", "text/plain"};
    }
}

std::optional<HandlerResult> GameServer::Http::AnswerAtOnce(
    const http::request<http::string_body>& request) const {
    if (request.method() != http::verb::post) return Respond(request);
    std::string_view path = request.target();
    return handler->AnswerAtOnce(path.substr(0, path.find('?')), request.body());
}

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
    RaiseDescriptorLimit();

    auto http = std::make_unique<Http>();
    http->options = options;
    http->handler = &m_handler;
    const std::string where = options.host + ":" + std::to_string(options.port);
    beast::error_code ec;
    tcp::resolver resolver(http->io);
    const auto endpoints =
        resolver.resolve(options.host, std::to_string(options.port),
                         tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || endpoints.empty()) {
        error = "cannot listen on " + where + " (not an address of this machine)";
        return false;
    }
    const tcp::endpoint endpoint = endpoints.begin()->endpoint();
    // SO_REUSEADDR allows a quick restart; SO_REUSEPORT is left off so that a second server
    // cannot bind the same port and take half of the requests to its own books.
    http->acceptor.open(endpoint.protocol(), ec);
    if (!ec) http->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) http->acceptor.bind(endpoint, ec);
    if (!ec) http->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = options.port == 0
                    ? "cannot bind " + options.host + " to any port"
                    : "cannot listen on " + where + " (in use, or not an address of this machine)";
        return false;
    }
    m_port = http->acceptor.local_endpoint().port();
    // On PostgreSQL a worker holds a connection for its whole call: workers beyond the
    // connections would only queue for one, and the hand-offs cost more than they bring.
    int workers = std::max(1, options.threads);
    if (auto limit = m_handler.Books().ConnectionLimit()) workers = std::min(workers, *limit);
    http->workers.emplace(static_cast<size_t>(workers));
    http->Accept();
    http->Sweep();
    const int ioThreads = std::max(1, options.ioThreads);
    for (int i = 0; i < ioThreads; ++i) {
        Http* raw = http.get();
        http->ioThreads.emplace_back([raw] {
            pthread_setname_np(pthread_self(), "ah-http");
            raw->io.run();
        });
    }
    m_http = std::move(http);
    Log::Info("game server listening on " + options.host + ":" + std::to_string(m_port));
    return true;
}

void GameServer::Stop() {
    if (!m_http) return;
    Http& h = *m_http;
    h.stopping = true;
    asio::post(h.io, [&h] {
        beast::error_code ignored;
        h.acceptor.close(ignored);
        h.acceptRetry.cancel();
        h.sweep.cancel();
    });
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(h.sessionsMutex);
        for (auto& [raw, weak] : h.sessions)
            if (auto session = weak.lock()) open.push_back(std::move(session));
    }
    for (auto& session : open) asio::post(session->Executor(), [session] { session->Shut(); });
    open.clear();
    // Answers being made get a moment to go out; a slow client gets nothing more.
    const auto deadline = SteadyClock::now() + Seconds(h.options.shutdownGraceSeconds);
    while (SteadyClock::now() < deadline) {
        {
            std::lock_guard lock(h.sessionsMutex);
            if (h.sessions.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    h.workers->join();
    h.io.stop();
    for (auto& thread : h.ioThreads) thread.join();
    m_http.reset();
    Log::Info("game server stopped");
    m_port = 0;
}

bool GameServer::Running() const {
    return m_http && !m_http->stopping;
}

size_t GameServer::Connections() const {
    if (!m_http) return 0;
    std::lock_guard lock(m_http->sessionsMutex);
    return m_http->sessions.size();
}

HandlerResult GameServer::Handle(std::string_view path, std::string_view body) {
    return m_handler.Handle(path, body);
}

void GameServer::SetClock(std::function<DateTime()> clock) {
    m_handler.SetClock(std::move(clock));
}

}  // namespace ah::gameserver
