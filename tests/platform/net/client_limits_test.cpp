// The real transport's limits against loopback servers that misbehave: an answer too large to
// take in, and one that never ends because its server sends a byte every five seconds.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/threaded_transport.h"
#include "tests/support/loopback.h"

namespace ah {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Calls the transport directly and returns once the exchange is over, so no completions need
// delivering. `timeout` limits a single wait for data, `deadline` the request as a whole, both in
// seconds.
HttpResponse Get(int port, const std::string& path, double timeout, double deadline) {
    const HttpRequest request("GET", "http://127.0.0.1:" + std::to_string(port) + path, "", {},
                              timeout);
    return ThreadedTransport::Execute(request, timeout, {}, deadline);
}

TEST(ClientLimits, AnswersAboveOneMegabyteAreRefusedEvenWhenTheyNeverEnd) {
    httplib::Server server;
    // Counted on the server's side while the test's own thread runs, hence atomic.
    std::atomic<size_t> streamed{0};
    server.Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        // The provider never reports that it is done, and a chunked answer announces no length.
        // The client can find out that it is too large only by counting what arrives.
        res.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'x');
            streamed += chunk.size();
            return sink.write(chunk.data(), chunk.size());
        });
    });
    // Answers with as many bytes as the path asks for, to probe both sides of the limit.
    server.Get(R"(/exact/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'y'), "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });

    const auto started = Clock::now();
    const HttpResponse endless = Get(port, "/endless", 10, 30);
    EXPECT_FALSE(endless.ok);
    EXPECT_EQ(endless.error, "The answer is larger than 1 MB");
    EXPECT_TRUE(endless.body.empty());
    // Well below the 10 s time-out and the 30 s deadline, so it was the size that ended the
    // request and not the time.
    EXPECT_LT(Clock::now() - started, 5s);

    // The limit itself is still accepted: 1048576 bytes pass and 1048577 are refused.
    const size_t limit = ThreadedTransport::kMaxAnswerBytes;
    EXPECT_EQ(limit, 1024u * 1024u);
    const HttpResponse exact = Get(port, "/exact/" + std::to_string(limit), 10, 30);
    ASSERT_TRUE(exact.ok) << exact.error;
    EXPECT_EQ(exact.body.size(), limit);
    const HttpResponse over = Get(port, "/exact/" + std::to_string(limit + 1), 10, 30);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.error, "The answer is larger than 1 MB");

    server.stop();
    thread.join();
    // Read after the join, when the server can add no more. The bound is loose because the server
    // also counts chunks that were only sitting in socket buffers when the client gave up.
    EXPECT_LT(streamed.load(), 64u * 1024 * 1024) << "the server was cut off, not drained";
}

// Answers every connection with a status line and then one byte every five seconds.
class DrippingServer {
public:
    // Must stay declared before m_listen. Members are initialised in that order, so the zero is
    // set first and BindLoopback can then fill in the real port.
    int port = 0;

    DrippingServer() : m_listen(test::BindLoopback(port, 4)) {
        m_thread = std::thread([this] { Serve(); });
    }
    ~DrippingServer() {
        // The flag ends the drip loop, and the shutdown wakes an accept that no client ever
        // answered. The socket is closed only after the join, while nothing else uses it.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }

private:
    // Serves a single connection and then returns, which is enough for the one request the test
    // makes.
    void Serve() {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) return;
        char buf[4096];
        (void)::recv(fd, buf, sizeof buf, 0);
        // At one byte every five seconds the promised 100 bytes would take 99 pauses, or 495 s, so
        // the answer cannot complete within the test's deadline.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
        (void)::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        while (!m_stop) {
            // MSG_NOSIGNAL makes a write to a connection the client has closed return an error,
            // which ends the loop, where SIGPIPE would kill the test process.
            if (::send(fd, "z", 1, MSG_NOSIGNAL) != 1) break;
            // Five seconds in slices of 100 ms, so that the destructor does not have to wait out a
            // whole pause.
            for (int i = 0; i < 50 && !m_stop; ++i) std::this_thread::sleep_for(100ms);
        }
        ::close(fd);
    }

    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(ClientLimits, AServerThatDripsIsCutOffAtTheRequestsDeadline) {
    EXPECT_EQ(ThreadedTransport::kDefaultDeadlineSeconds, 30);
    DrippingServer server;
    const auto started = Clock::now();
    // Each byte comes well within the 10 s read time-out; only the overall deadline ends it.
    const HttpResponse dripped = Get(server.port, "/", 10, 7);
    // Bytes come at about 0 and 5 s, so a 10 s wait for data would not expire before 15 s. An end
    // between 7 and 9 s can only be the deadline.
    const auto took = Clock::now() - started;
    EXPECT_FALSE(dripped.ok);
    EXPECT_EQ(dripped.error, "Request timeout");
    EXPECT_GE(took, 7s);
    EXPECT_LT(took, 9s);
}

}  // namespace
}  // namespace ah
