// The reference game server under load on loopback, beside a plain echo server of the same HTTP
// library: sign-ins and durable uploads at 64 connections, then beside 5,000 held connections
// and 1,000 clients that send a byte a second, and the shutdown with those still connected.
// Plus the cost of sealing and opening one envelope.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "gameserver/game_server.h"
#include "platform/crypto/envelope.h"
#include "platform/engine/log.h"

namespace {

using namespace ah;
using namespace ah::gameserver;
using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Times envelope sealing and the request handler in process, then runs a real server and loads it
// over sockets. Drive supplies the measured clients, the echo server's rate is the yardstick for
// the later results, and Crowd keeps extra connections busy beside them. Bodies for the socket
// load are sealed beforehand with the key the server is given, which keeps client-side encryption
// out of those timings. The order of the phases matters: devices sign in before they upload runs,
// and the slow crowd comes last because the server is stopped while it is still connected.
constexpr const char* kKey = "0123456789ABCDEF";
// Drive uses one thread per connection, so this also sizes its result arrays. It has to stay below
// 1000, the step between batches of run ids in RunLoad.
constexpr int kConnections = 64;
// Shared by the echo server and the game server, so that the printed ratio compares equal thread
// counts.
constexpr int kIoThreads = 4;
constexpr int kWorkers = 64;
constexpr double kSeconds = 2.0;

std::string Mac(int i) {
    char mac[13];
    // Four fixed characters and eight hex digits make 12, plus the terminator: Mac(1) is
    // "BE0C00000001".
    std::snprintf(mac, sizeof mac, "BE0C%08X", static_cast<unsigned>(i));
    return mac;
}

// An empty `game` gives the sign-in form, with a player name and a false flag; a game's name gives
// the run upload form. The run id is left out altogether when empty, rather than sent as an empty
// field.
std::string Request(const std::string& mac, const std::string& game, int coins,
                    const std::string& run = "") {
    // Keeps the fields in the order they are added, where the plain json type would sort them by
    // name.
    nlohmann::ordered_json r;
    r["mac"] = mac;
    r["game"] = game;
    r["junkdata"] = coins;
    r["name"] = game.empty() ? "Player" : "";
    r["number"] = "";
    r["package"] = 0;
    r["ver"] = "1.0";
    r["flag"] = !game.empty();
    r["time"] = "";
    r["endtime"] = "";
    if (!run.empty()) r["run"] = run;
    return r.dump();
}

void BM_SealEnvelope(benchmark::State& state) {
    // Built outside the loop so that only the sealing is timed; DoNotOptimize stops the compiler
    // from dropping the unused result.
    const std::string plain = Request(Mac(1), "DD_AvoidBox", 12);
    for (auto _ : state) benchmark::DoNotOptimize(crypto::SealEnvelope(plain, kKey));
}
BENCHMARK(BM_SealEnvelope);

void BM_OpenEnvelope(benchmark::State& state) {
    const std::string body = crypto::SealEnvelope(Request(Mac(1), "DD_AvoidBox", 12), kKey);
    for (auto _ : state) benchmark::DoNotOptimize(crypto::OpenEnvelope(body, kKey));
}
BENCHMARK(BM_OpenEnvelope);

// A handler over a fresh database in the temporary folder, removed with it.
class BenchHandler {
public:
    // The folder name depends on the process alone, so successive handlers in one process share
    // it. Clearing it first gives each of them an empty database.
    explicit BenchHandler(benchmark::State& state)
        : m_dir(std::filesystem::temp_directory_path() /
                ("ah-gameserver-bm-" + std::to_string(::getpid()))) {
        Log::SetEcho(false);
        std::filesystem::remove_all(m_dir);
        ServerOptions options;
        options.dataDir = m_dir.string();
        options.protocolKey = kKey;
        std::string error;
        if (!handler.Open(options, error)) state.SkipWithError(error.c_str());
    }
    ~BenchHandler() {
        Log::ClearCapture();
        std::filesystem::remove_all(m_dir);
    }
    RequestHandler handler;

private:
    std::filesystem::path m_dir;
};

// One sign-in of a known device straight through the handler: the server's own cost per call.
void BM_HandleSignIn(benchmark::State& state) {
    BenchHandler h(state);
    const std::string body = crypto::SealEnvelope(Request(Mac(1), "", 0), kKey);
    long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.handler.Handle("login/", body));
        // Empties the captured log now and then, so that it does not grow with the number of
        // iterations.
        if (++n % 1024 == 0) Log::ClearCapture();
    }
}
BENCHMARK(BM_HandleSignIn);

// Run uploads through the handler: range(0) 0 = no run id (the time rule), 1 = a new run id each
// time (its answer kept), 2 = copies of one answered run (a lookup, no write).
void BM_HandleRunUpload(benchmark::State& state) {
    BenchHandler h(state);
    const int mode = static_cast<int>(state.range(0));
    std::vector<std::string> bodies;
    for (int i = 0; i < 4096; ++i) {
        auto r = nlohmann::ordered_json::parse(Request(Mac(1), "DD_AvoidBox", 1 + i % 50));
        char run[33];
        // Two 16-digit halves fill the 32 characters: in mode 1, i = 10 gives "000000000000000a"
        // twice.
        std::snprintf(run, sizeof run, "%016x%016x", i, mode == 2 ? 0 : i);
        if (mode != 0) r["run"] = run;
        bodies.push_back(crypto::SealEnvelope(r.dump(), kKey));
    }
    // The first upload of the run happens untimed, so the timed calls all meet a run that was
    // already answered.
    if (mode == 2) h.handler.Handle("playGame/", bodies[0]);
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            h.handler.Handle("playGame/", bodies[mode == 2 ? 0 : n % bodies.size()]));
        if (++n % 1024 == 0) Log::ClearCapture();
    }
}
// The 4000 iterations stay below the 4096 prepared bodies, so mode 1 does not come round to a used
// run id. Raising one means raising the other.
BENCHMARK(BM_HandleRunUpload)->Arg(0)->Arg(1)->Arg(2)->Iterations(4000);

// --- load on loopback ---------------------------------------------------------------------

struct LoadResult {
    // Counts answers with status 200; the percentiles cover the same answers, and everything else
    // goes to `failures`.
    double perSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    long failures = 0;
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `body(thread, i)` is the i-th request body of one client thread; an empty body ends that
// client early (the bodies are made beforehand, so every load is bounded in count and time).
// Client t speaks to ports[t % ports.size()].
LoadResult Drive(const std::vector<int>& ports, const std::string& path,
                 const std::function<std::string(int, long)>& body) {
    // Each thread writes its own slot alone, so no lock is needed; the slots are merged after the
    // joins.
    std::vector<std::vector<double>> latencies(kConnections);
    std::vector<long> failures(kConnections, 0);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    Clock::time_point end;
    for (int t = 0; t < kConnections; ++t)
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", ports[static_cast<size_t>(t) % ports.size()]);
            client.set_tcp_nodelay(true);
            client.set_keep_alive(true);
            client.set_read_timeout(10);
            // Room for 200,000 samples up front keeps reallocation out of the sending loop.
            latencies[t].reserve(200000);
            // Connect before the clock starts: the run measures kept-alive connections.
            client.Get("/warm-up");
            // Counted whatever the warm-up returned, or a failed connection would leave the main
            // thread waiting for ever.
            ++ready;
            while (!go) std::this_thread::yield();
            // `end` is a plain variable: it is written before `go` is set and read after `go` is
            // seen true, and that order is what makes the read valid.
            for (long i = 0; Clock::now() < end; ++i) {
                const std::string b = body(t, i);
                if (b.empty()) break;
                const auto sent = Clock::now();
                const auto res = client.Post(path.c_str(), b, "application/json");
                const auto got = Clock::now();
                if (!res || res->status != 200) {
                    ++failures[t];
                    continue;
                }
                latencies[t].push_back(
                    std::chrono::duration<double, std::milli>(got - sent).count());
            }
        });
    while (ready < kConnections) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = Clock::now();
    end = start +
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSeconds));
    go = true;
    for (auto& c : clients) c.join();
    // Taken after the joins because requests begun just before `end` finish after it, and because
    // clients that run out of bodies stop sooner. Dividing by kSeconds would misstate the rate in
    // both cases.
    const double took = Since(start);
    std::vector<double> all;
    LoadResult result;
    for (int t = 0; t < kConnections; ++t) {
        all.insert(all.end(), latencies[t].begin(), latencies[t].end());
        result.failures += failures[t];
    }
    std::sort(all.begin(), all.end());
    result.perSecond = static_cast<double>(all.size()) / took;
    if (!all.empty()) {
        result.p50Ms = all[all.size() / 2];
        // Rounds the index down: with 1000 samples, 0.99 * 999 = 989.01 picks index 989, while the
        // median is index 500.
        result.p99Ms = all[static_cast<size_t>(0.99 * static_cast<double>(all.size() - 1))];
    }
    return result;
}

LoadResult Drive(int port, const std::string& path,
                 const std::function<std::string(int, long)>& body) {
    return Drive(std::vector<int>{port}, path, body);
}

// An `echo` of 0 leaves out the ratio, as for the echo run itself. At 30,000 req/s against an echo
// of 60,000 it prints "0.50 of echo".
void Print(const char* name, const LoadResult& r, double echo) {
    std::printf("%-30s %9.0f req/s   p50 %6.2f ms   p99 %6.2f ms", name, r.perSecond, r.p50Ms,
                r.p99Ms);
    if (echo > 0) std::printf("   %.2f of echo", r.perSecond / echo);
    if (r.failures) std::printf("   (%ld failed)", r.failures);
    std::printf("\n");
}

// The same library's echo: Beast over Asio on the same number of I/O threads, answering on them.
class EchoServer {
public:
    explicit EchoServer(int threads) {
        m_acceptor.open(tcp::v4());
        m_acceptor.set_option(asio::socket_base::reuse_address(true));
        // Port 0 lets the system pick a free port, which Port() reads back.
        m_acceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
        m_acceptor.listen(asio::socket_base::max_listen_connections);
        // Queued before the threads start, because run() returns at once when the context has no
        // work.
        Accept();
        for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { m_io.run(); });
    }
    ~EchoServer() {
        // Makes run() return even with reads still pending; the threads are then joined before the
        // context they use is destroyed.
        m_io.stop();
        for (auto& t : m_threads) t.join();
    }
    int Port() const { return m_acceptor.local_endpoint().port(); }

private:
    // One connection, alternating between reading a request and writing it back. The pending
    // operation's handler holds a shared pointer to the session; after an error no new operation
    // starts, the last pointer goes and the socket closes.
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(tcp::socket s) : stream(std::move(s)) {}
        beast::tcp_stream stream;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;
        void Read() {
            // The previous request's body was moved into the response and its headers are still
            // set, so reading starts from an empty message.
            request = {};
            http::async_read(stream, buffer, request,
                             [self = shared_from_this()](beast::error_code ec, size_t) {
                                 if (ec) return;
                                 self->response = {http::status::ok, self->request.version()};
                                 self->response.set(http::field::content_type, "application/json");
                                 self->response.body() = std::move(self->request.body());
                                 self->response.keep_alive(self->request.keep_alive());
                                 // Derives the Content-Length from the body, so it has to follow
                                 // the body's assignment.
                                 self->response.prepare_payload();
                                 http::async_write(self->stream, self->response,
                                                   [self](beast::error_code e, size_t) {
                                                       if (!e) self->Read();
                                                   });
                             });
        }
    };
    void Accept() {
        // Each socket gets its own strand, so the handlers of one session do not overlap although
        // several threads run the context.
        m_acceptor.async_accept(asio::make_strand(m_io),
                                [this](beast::error_code ec, tcp::socket socket) {
                                    if (ec) return;
                                    socket.set_option(tcp::no_delay(true));
                                    std::make_shared<Session>(std::move(socket))->Read();
                                    Accept();
                                });
    }
    // Declared before the acceptor, which is built on it and has to be destroyed first.
    asio::io_context m_io;
    tcp::acceptor m_acceptor{m_io};
    std::vector<std::thread> m_threads;
};

// The connect itself blocks; the socket turns non-blocking afterwards, so that Crowd can poll
// thousands from one thread. Returns -1 on failure, otherwise a descriptor the caller must close.
int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Many raw connections on one thread, each sending `request` (or, when `trickle`, one byte of
// it) every `interval` seconds; a connection the server closes is opened again.
class Crowd {
public:
    Crowd(int port, int count, std::string request, double interval, bool trickle)
        : m_port(port),
          m_request(std::move(request)),
          m_interval(interval),
          m_trickle(trickle),
          m_fds(static_cast<size_t>(count), -1) {
        // All connections are opened here, before the thread starts, so the constructor returns
        // with the crowd already in place. A trickling crowd needs a non-empty request, as Run
        // takes a remainder by its length.
        for (int& fd : m_fds) fd = Connect(port);
        m_thread = std::thread([this] { Run(); });
    }
    ~Crowd() { Close(); }
    // Joins the thread before closing the sockets, since Run reads and replaces the descriptors
    // without a lock. A second call, such as the destructor's, finds nothing left to do.
    void Close() {
        m_quit = true;
        if (m_thread.joinable()) m_thread.join();
        for (int& fd : m_fds)
            if (fd >= 0) ::close(fd), fd = -1;
    }
    int Open() const {
        return static_cast<int>(
            std::count_if(m_fds.begin(), m_fds.end(), [](int fd) { return fd >= 0; }));
    }
    // Counts closings, not distinct connections: one that is cut and reopened twice adds two.
    long Cut() const { return m_cut; }

private:
    // Sweeps over all connections: drops what has arrived, sends what is due, reopens what was
    // closed, then sleeps briefly.
    void Run() {
        const size_t n = m_fds.size();
        std::vector<size_t> sent(n, 0);
        std::vector<Clock::time_point> due(n);
        const auto start = Clock::now();
        // With 5,000 connections and 1.5 s they fall due 0.3 ms apart, so number 2,500 first sends
        // at 0.75 s instead of all sending at once.
        for (size_t i = 0; i < n; ++i)  // spread evenly over one interval
            due[i] =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            m_interval * static_cast<double>(i) / static_cast<double>(n)));
        char sink[65536];
        while (!m_quit) {
            const auto now = Clock::now();
            for (size_t i = 0; i < n; ++i) {
                int& fd = m_fds[i];
                // A connection that could not be opened is left out from then on; it is not tried
                // again.
                if (fd < 0) continue;
                ssize_t got;
                bool closed = false;
                // Replies are read and thrown away, since unread ones would fill the socket's
                // buffer and hold up the server's writes.
                while ((got = ::recv(fd, sink, sizeof sink, 0)) > 0) {
                }
                // Zero means the server closed its side; EAGAIN means that nothing is waiting,
                // which is the usual end of the drain.
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
                if (!closed && now >= due[i]) {
                    const std::string_view bytes = m_trickle ? std::string_view(m_request).substr(
                                                                   sent[i] % m_request.size(), 1)
                                                             : std::string_view(m_request);
                    // MSG_NOSIGNAL turns a write to a closed connection into an error; the default
                    // SIGPIPE would end the whole benchmark.
                    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN)
                        closed = true;
                    ++sent[i];
                    // Counted from the previous due time rather than from now, so late sweeps do
                    // not lower the average rate.
                    due[i] += std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(m_interval));
                }
                if (closed) {
                    ::close(fd);
                    ++m_cut;
                    fd = Connect(m_port);
                    // A new connection has to begin the request at its first byte, not where the
                    // old one stopped.
                    sent[i] = 0;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    int m_port;
    std::string m_request;
    double m_interval;
    bool m_trickle;
    std::vector<int> m_fds;
    std::atomic<bool> m_quit{false};
    std::atomic<long> m_cut{0};
    std::thread m_thread;
};

// Distinct across runs of the benchmark too, for books that outlive it (PostgreSQL).
std::string RunId(int thread, long i) {
    // Four groups of eight hex digits make 32 characters: thread 1003 and i = 5 begin
    // "000003eb00000005", followed by the process id and the time.
    char run[33];
    std::snprintf(run, sizeof run, "%08x%08lx%08x%08x", static_cast<unsigned>(thread),
                  static_cast<unsigned long>(i), static_cast<unsigned>(::getpid()),
                  static_cast<unsigned>(std::time(nullptr)));
    return run;
}

// "--postgres URL": the books in that PostgreSQL database instead of SQLite.
std::string g_database;

// Returns 1 if the first server cannot start. Failed requests do not change the result; they show
// up in the printed lines.
int RunLoad() {
    Log::SetEcho(false);
    Log::SetCapture(false);  // as in service

    const auto dir = std::filesystem::temp_directory_path() /
                     ("ah-gameserver-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ServerOptions options;
    options.port = 0;
    options.dataDir = (dir / "data").string();
    options.protocolKey = kKey;
    options.ioThreads = kIoThreads;
    options.threads = kWorkers;
    options.database = g_database;
    // The request log goes to its file as it does in service.
    std::filesystem::create_directories(dir);
    Log::OpenFile((dir / "arcadehub-server.log").string(), 64u << 20, 5);
    auto server = std::make_unique<GameServer>();
    std::string error;
    if (!server->Start(options, error)) {
        std::fprintf(stderr, "cannot start the game server: %s\n", error.c_str());
        return 1;
    }

    std::vector<std::string> logins;
    // Sealed once and used again for both the sign-in load and the echo load, so the two carry the
    // same bytes.
    for (int t = 0; t < kConnections; ++t) {
        logins.push_back(crypto::SealEnvelope(Request(Mac(t), "", 0), kKey));
        server->Handle("login/", logins.back());  // the devices are known before the run
    }
    // Every upload is a run of its own: a fresh run id, credited and made durable.
    constexpr long kRunsPerClient = 3000;
    std::vector<std::vector<std::string>> runBodies(kConnections);
    // Refills the bodies with unused run ids: client 3 takes thread number 3 in batch 0 and 2003
    // in batch 2. It must not run during a Drive, whose clients read the same vectors.
    const auto makeRuns = [&](int batch) {
        for (int t = 0; t < kConnections; ++t) {
            runBodies[t].clear();
            for (long i = 0; i < kRunsPerClient; ++i)
                runBodies[t].push_back(crypto::SealEnvelope(
                    Request(Mac(t), "DD_AvoidBox", 1 + static_cast<int>(i % 50),
                            RunId(t + 1000 * batch, i)),
                    kKey));
        }
    };
    makeRuns(0);
    // The empty string after the last prepared body ends that client's load early, rather than
    // repeating a run id.
    const auto upload = [&](int t, long i) {
        return i < kRunsPerClient ? runBodies[t][static_cast<size_t>(i)] : std::string();
    };

    int workers = kWorkers;  // the server runs no more than its books have connections
    if (auto limit = server->Handler().Books().ConnectionLimit())
        workers = std::min(workers, *limit);
    std::printf(
        "loopback, %d keep-alive connections, %d I/O threads, %d workers, %.0f s each, "
        "%u cores; books in %s\n",
        kConnections, kIoThreads, workers, kSeconds, std::thread::hardware_concurrency(),
        g_database.empty() ? "SQLite (synchronous=FULL)" : "PostgreSQL");
    double echoRate = 0;
    {
        // Lives in its own block, so its threads are gone before the game server is measured.
        EchoServer echo(kIoThreads);
        const LoadResult e = Drive(echo.Port(), "/echo",
                                   [&](int t, long) { return logins[static_cast<size_t>(t)]; });
        Print("echo (Beast, same threads)", e, 0);
        echoRate = e.perSecond;
    }
    const LoadResult l = Drive(server->Port(), "/login/",
                               [&](int t, long) { return logins[static_cast<size_t>(t)]; });
    Print("login/", l, echoRate);
    // The counter may already include earlier work, so the upload's share is the difference
    // between two readings.
    const uint64_t commitsBefore = server->Handler().Books().GroupCommits();
    const LoadResult u = Drive(server->Port(), "/playGame/", upload);
    Print("playGame/ (distinct runs)", u, echoRate);
    const double commits =
        static_cast<double>(server->Handler().Books().GroupCommits() - commitsBefore);
    if (g_database.empty())
        std::printf("  durable before answered: %.0f commits, %.1f credits each\n", commits,
                    commits > 0 ? u.perSecond * kSeconds / commits : 0);

    // Several servers on the same PostgreSQL books: the connections spread over them.
    if (!g_database.empty()) {
        std::vector<std::unique_ptr<GameServer>> more;
        std::vector<int> ports = {server->Port()};
        // Servers add up: the first pass measures two, the second three, with `more` keeping them
        // running. If one fails to start, the loop ends and the later phases still run.
        for (int n = 2; n <= 3; ++n) {
            ServerOptions other = options;
            // The books are shared, but each server gets a data folder of its own.
            other.dataDir = (dir / ("data" + std::to_string(n))).string();
            more.push_back(std::make_unique<GameServer>());
            if (!more.back()->Start(other, error)) {
                std::fprintf(stderr, "cannot start server %d: %s\n", n, error.c_str());
                break;
            }
            ports.push_back(more.back()->Port());
            // New run ids are needed here: the last batch has been answered, and repeats would
            // measure lookups instead of credits.
            makeRuns(n);
            const LoadResult r = Drive(ports, "/playGame/", upload);
            char name[64];
            std::snprintf(name, sizeof name, "playGame/ through %d servers", n);
            Print(name, r, echoRate);
        }
    }

    {
        const std::string ping =
            "GET /v1/admin/public/Tandimo_Game HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        Crowd crowd(server->Port(), 5000, ping, 1.5, false);
        // Longer than the 1.5 s interval, so the turn of every held connection comes round before
        // the measurement begins.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const LoadResult r = Drive(server->Port(), "/login/",
                                   [&](int t, long) { return logins[static_cast<size_t>(t)]; });
        char name[64];
        std::snprintf(name, sizeof name, "login/ beside %d held", crowd.Open());
        Print(name, r, echoRate);
        std::printf(
            "  the 5,000 each ask for the configuration every 1.5 s; %ld were closed, "
            "%zu connections open at the server\n",
            crowd.Cut(), server->Connections());
    }
    {
        // The headers lack their closing blank line, and the 4,047 bytes would take over an hour
        // at one a second, so the request stays incomplete throughout.
        const std::string slow =
            "POST /login/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(4000, 'a');
        Crowd crowd(server->Port(), 1000, slow, 1.0, true);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const LoadResult r = Drive(server->Port(), "/login/",
                                   [&](int t, long) { return logins[static_cast<size_t>(t)]; });
        Print("login/ beside 1,000 slow", r, echoRate);
        // Long enough for each slow client to reach its 5 s deadline at least once.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        std::printf(
            "  one byte a second each; %ld cut at their deadline so far, %zu connections "
            "open\n",
            crowd.Cut(), server->Connections());
        // Still inside the crowd's block, so the time includes whatever Stop does about clients in
        // the middle of a request.
        const auto stopAt = Clock::now();
        server->Stop();
        std::printf("shutdown with %d slow clients connected: %.3f s\n", crowd.Open(),
                    Since(stopAt));
    }

    // The server goes before its folder is removed, so its database is no longer in use by then.
    server.reset();
    Log::OpenFile("");
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Ledger::PrepareServingProcess();
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // Taken out together with its value, because the benchmark library would reject the
        // unknown option below. Without a value it stays in the list and ends the program there.
        if (std::string_view(argv[i]) == "--postgres" && i + 1 < argc) {
            g_database = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the in-process benchmarks whatever filter was given, since the load is not
    // registered with the library.
    return RunLoad();
}
