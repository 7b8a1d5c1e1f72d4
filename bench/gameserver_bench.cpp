// The reference game server under load on loopback, beside a plain echo server of the same HTTP
// library, plus the cost of sealing and opening one envelope.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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

constexpr const char* kKey = "0123456789ABCDEF";
constexpr int kConnections = 64;
constexpr double kSeconds = 2.0;

std::string Mac(int i) {
    char mac[13];
    std::snprintf(mac, sizeof mac, "BE0C%08X", static_cast<unsigned>(i));
    return mac;
}

std::string Request(const std::string& mac, const std::string& game, int coins) {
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
    return r.dump();
}

void BM_SealEnvelope(benchmark::State& state) {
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
        std::snprintf(run, sizeof run, "%016x%016x", i, mode == 2 ? 0 : i);
        if (mode != 0) r["run"] = run;
        bodies.push_back(crypto::SealEnvelope(r.dump(), kKey));
    }
    if (mode == 2) h.handler.Handle("playGame/", bodies[0]);
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            h.handler.Handle("playGame/", bodies[mode == 2 ? 0 : n % bodies.size()]));
        if (++n % 1024 == 0) Log::ClearCapture();
    }
}
BENCHMARK(BM_HandleRunUpload)->Arg(0)->Arg(1)->Arg(2)->Iterations(4000);

struct LoadResult {
    double perSecond = 0;
    double p99Ms = 0;
    long failures = 0;
};

// `body(thread, i)` is the i-th request body of one client thread.
LoadResult Drive(int port, const std::string& path,
                 const std::function<std::string(int, long)>& body) {
    std::vector<std::vector<double>> latencies(kConnections);
    std::vector<long> failures(kConnections, 0);
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    const auto start = Clock::now() + std::chrono::milliseconds(1500);
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(kSeconds));
    for (int t = 0; t < kConnections; ++t)
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_tcp_nodelay(true);
            client.set_keep_alive(true);
            client.set_read_timeout(10);
            latencies[t].reserve(200000);
            // Connect before the clock starts: the run measures kept-alive connections.
            client.Post(path.c_str(), body(t, 0), "application/json");
            while (!go) std::this_thread::yield();
            for (long i = 0; Clock::now() < end; ++i) {
                const std::string b = body(t, i);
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
    std::this_thread::sleep_until(start);
    go = true;
    for (auto& c : clients) c.join();
    std::vector<double> all;
    LoadResult result;
    for (int t = 0; t < kConnections; ++t) {
        all.insert(all.end(), latencies[t].begin(), latencies[t].end());
        result.failures += failures[t];
    }
    std::sort(all.begin(), all.end());
    result.perSecond = static_cast<double>(all.size()) / kSeconds;
    if (!all.empty())
        result.p99Ms = all[static_cast<size_t>(0.99 * static_cast<double>(all.size() - 1))];
    return result;
}

void Print(const char* name, const LoadResult& r, double echo) {
    std::printf("%-11s %10.0f req/s   p99 %7.2f ms", name, r.perSecond, r.p99Ms);
    if (echo > 0) std::printf("   %.2f of echo", r.perSecond / echo);
    if (r.failures) std::printf("   (%ld failed)", r.failures);
    std::printf("\n");
}

int RunLoad() {
    Log::SetEcho(false);
    // Every request writes a log line; the in-memory copy is dropped as the run goes.
    std::atomic<bool> running{true};
    std::thread sweeper([&] {
        while (running) {
            Log::ClearCapture();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    const auto dir = std::filesystem::temp_directory_path() /
                     ("ah-gameserver-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ServerOptions options;
    options.port = 0;
    options.dataDir = (dir / "data").string();
    options.protocolKey = kKey;
    // One worker per connection: httplib keeps a worker on a keep-alive connection.
    options.threads = kConnections;
    GameServer server;
    std::string error;
    if (!server.Start(options, error)) {
        std::fprintf(stderr, "cannot start the game server: %s\n", error.c_str());
        running = false;
        sweeper.join();
        return 1;
    }

    httplib::Server echo;
    echo.new_task_queue = [] { return new httplib::ThreadPool(kConnections); };
    echo.set_tcp_nodelay(true);
    echo.set_keep_alive_max_count(1000);
    echo.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "application/json");
    });
    const int echoPort = echo.bind_to_any_port("127.0.0.1");
    std::thread echoThread([&] { echo.listen_after_bind(); });
    while (!echo.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::vector<std::string> logins;
    for (int t = 0; t < kConnections; ++t) {
        logins.push_back(crypto::SealEnvelope(Request(Mac(t), "", 0), kKey));
        server.Handle("login/", logins.back());  // the devices are known before the run
    }
    // Consecutive uploads of a client differ in amount, so none is taken for a resend.
    std::vector<std::vector<std::string>> runBodies(kConnections);
    for (int t = 0; t < kConnections; ++t)
        for (int c = 1; c <= 50; ++c)
            runBodies[t].push_back(crypto::SealEnvelope(Request(Mac(t), "DD_AvoidBox", c), kKey));

    std::printf("loopback, %d keep-alive connections, %d server threads, %.0f s each\n",
                kConnections, options.threads, kSeconds);
    const LoadResult e = Drive(echoPort, "/echo", [&](int t, long i) {
        return runBodies[t][static_cast<size_t>(i % 50)];
    });
    Print("echo", e, 0);
    const LoadResult l = Drive(server.Port(), "/login/", [&](int t, long) { return logins[t]; });
    Print("login/", l, e.perSecond);
    const LoadResult u = Drive(server.Port(), "/playGame/", [&](int t, long i) {
        return runBodies[t][static_cast<size_t>(i % 50)];
    });
    Print("playGame/", u, e.perSecond);
    std::printf("(each playGame/ commits with synchronous=FULL: one fsync per credited run)\n");

    echo.stop();
    echoThread.join();
    server.Stop();
    running = false;
    sweeper.join();
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return RunLoad();
}
