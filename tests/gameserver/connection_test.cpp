// The HTTP layer under clients that misbehave: slow senders, idle keep-alives, chunked bodies
// over the limit, and a shutdown with all of them still connected.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "gameserver/game_server.h"
#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Drives a live GameServer through raw TCP sockets, so that each test decides byte by byte what
// the server receives and when. The fixture starts the server on a free loopback port and seals
// one sign-in record; request builders wrap such a record as a plain or chunked POST, and
// RawClient sends it and collects what comes back. A test sets its limits in the shared options
// before StartServer, because they are handed over when the server starts. Verdicts come from the
// status line, from whether the server closed the socket, and from elapsed steady-clock time.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A plain TCP client: the tests need to send exactly the bytes a bad client sends.
class RawClient {
public:
    explicit RawClient(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect leaves m_fd at -1 instead of throwing. Send then returns false, and the
        // read methods find nothing and run to their time limit, so the failure shows up in the
        // test's own expectations.
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Close();
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    // Vectors of clients move their elements when they grow. Setting the source to -1 keeps its
    // destructor from closing the descriptor that the new object now owns.
    RawClient(RawClient&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

    bool Connected() const { return m_fd >= 0; }
    // Loops because send may take only part of the bytes. An empty view on an open socket returns
    // true without sending. True means the kernel accepted the bytes, not that the server read
    // them.
    bool Send(std::string_view bytes) {
        while (!bytes.empty() && m_fd >= 0) {
            // MSG_NOSIGNAL turns a write to a connection the server has closed into an error
            // return. Without it SIGPIPE would end the whole test process.
            const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return m_fd >= 0;
    }
    /// Reads until the server closes or `seconds` pass; `closed` tells which.
    std::string ReadAll(double seconds, bool* closed = nullptr) {
        std::string out;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        bool ended = false;
        while (!ended && Clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            // Waiting in slices of 10 ms brings the loop back to its deadline check even when
            // nothing arrives.
            if (::poll(&p, 1, 10) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                ended = true;
            else
                out.append(chunk, static_cast<size_t>(n));
        }
        if (closed) *closed = ended;
        return out;
    }
    /// Reads one answer that carries a Content-Length.
    std::string ReadAnswer(double seconds) {
        std::string out;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            const size_t head = out.find("\r\n\r\n");
            if (head != std::string::npos) {
                const size_t at = out.find("Content-Length: ");
                // The 16 skips the length of "Content-Length: ", and stoul stops at the carriage
                // return. An answer without the header counts as having no body, so an interim 100
                // answer would be taken as complete.
                const size_t length = at == std::string::npos ? 0 : std::stoul(out.substr(at + 16));
                if (out.size() >= head + 4 + length) return out;
            }
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            out.append(chunk, static_cast<size_t>(n));
        }
        return out;
    }

private:
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
};

// Content-Length is the byte count of the body, so the server can tell where this request ends and
// a pipelined one begins.
std::string PostRequest(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Each chunk is its size in hex, a line break, the data and another line break: 64 bytes start
// with "40", 7 bytes with "7". The last piece may be shorter, and an empty body gives just the
// closing zero chunk. The chunk argument must be above zero or the loop would not advance.
std::string Chunked(const std::string& body, size_t chunk) {
    std::string out =
        "POST /login/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (size_t at = 0; at < body.size(); at += chunk) {
        const std::string part = body.substr(at, chunk);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

class Connections : public ServerFixture {
protected:
    void StartServer() {
        // Port 0 lets the system choose a free port; the tests read the real one from
        // server.Port().
        options.port = 0;
        std::string error;
        ASSERT_TRUE(server.Start(options, error)) << error;
        server.SetClock([this] { return now; });
        login = crypto::SealEnvelope(Record().dump(), kTestKey);
    }
    /// A normal client's sign-in on a fresh connection: its answer and how long it took.
    std::pair<std::string, double> SignIn() {
        const auto start = Clock::now();
        RawClient client(server.Port());
        client.Send(PostRequest("/login/", login));
        std::string answer = client.ReadAnswer(5);
        return {answer, SecondsSince(start)};
    }
    GameServer server;
    std::string login;
};

TEST_F(Connections, SlowClientsAreCutAtTheirDeadlineWhileOthersAreServed) {
    options.requestTimeoutSeconds = 1;
    StartServer();
    // One slow client first, then a hundred: each sends a byte of its headers every 200 ms, so
    // no single read ever waits long, yet no request completes before the deadline.
    const std::string trickle =
        "POST /login/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(200, 'a');
    for (const size_t count : {size_t{1}, size_t{100}}) {
        SCOPED_TRACE(count);
        std::vector<RawClient> slow;
        for (size_t i = 0; i < count; ++i) slow.emplace_back(server.Port());
        // Zero means not cut yet. A client that is still connected at the end keeps its 0 and so
        // fails the lower bound of 0.8 s.
        std::vector<double> cutAt(count, 0);
        const auto start = Clock::now();
        size_t sent = 0;
        // Each round lasts at least 200 ms, so there are at most 14 rounds and 14 bytes per
        // client. The trickle is 247 bytes long, so the headers stay unfinished throughout.
        while (SecondsSince(start) < 2.8) {
            for (size_t i = 0; i < count; ++i)
                if (cutAt[i] == 0 && !slow[i].Send(trickle.substr(sent % trickle.size(), 1)))
                    cutAt[i] = SecondsSince(start);
            for (size_t i = 0; i < count; ++i) {
                bool closed = false;
                if (cutAt[i] == 0) slow[i].ReadAll(0, &closed);
                if (closed) cutAt[i] = SecondsSince(start);
            }
            ++sent;
            // A fresh client signs in every round, while the slow ones hold their connections, and
            // must be answered within a second.
            const auto [answer, took] = SignIn();
            EXPECT_NE(answer.find("HTTP/1.1 200"), std::string::npos) << answer;
            EXPECT_LT(took, 1.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        for (size_t i = 0; i < count; ++i) {
            // The deadline is 1 s. The lower bound catches a server that drops slow clients at
            // once, the upper one leaves room for the rounds in which a cut is noticed.
            EXPECT_GT(cutAt[i], 0.8) << "client " << i;
            EXPECT_LT(cutAt[i], 2.5) << "client " << i;
        }
    }
}

TEST_F(Connections, AnIdleKeepAliveIsClosedAfterItsIdleTime) {
    // Margins wide enough for a loaded two-core machine: gaps of a quarter of the idle time.
    options.idleTimeoutSeconds = 1.0;
    StartServer();
    RawClient client(server.Port());
    // Five gaps of 250 ms add up to 1.25 s, more than the idle time of 1 s, while each gap stays
    // well below it. An idle timer that did not restart with activity would break the later
    // requests.
    for (int i = 0; i < 5; ++i) {  // a busy connection stays open past its idle time
        ASSERT_TRUE(client.Send(PostRequest("/login/", login)));
        EXPECT_NE(client.ReadAnswer(5).find("HTTP/1.1 200"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    const auto start = Clock::now();
    bool closed = false;
    // The wait of 4 s is longer than the 2.5 s allowed below, so a late close is still seen and
    // reported as late.
    client.ReadAll(4, &closed);
    EXPECT_TRUE(closed);
    EXPECT_LT(SecondsSince(start), 2.5);
    // The session is released on an I/O thread just after the close.
    while (server.Connections() > 0 && SecondsSince(start) < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.Connections(), 0u);
}

TEST_F(Connections, AChunkedBodyIsHeldToTheBodyLimit) {
    options.maxBodyBytes = 2048;
    StartServer();
    // Under the limit in small chunks: a sign-in like any other.
    RawClient small(server.Port());
    // Chunks of 7 bytes make the server join many small pieces before the envelope can be opened.
    ASSERT_TRUE(small.Send(Chunked(login, 7)));
    EXPECT_NE(small.ReadAnswer(5).find("HTTP/1.1 200"), std::string::npos);

    // Over the limit with no chunk near it: refused once the total passes, and nothing is
    // stored of it however much more the client sends.
    auto big = Record("B0B0B0B0B0B0");
    big["name"] = std::string(6000, 'x');
    RawClient large(server.Port());
    // The result of Send is ignored, because the server may refuse and close while the client is
    // still sending.
    large.Send(Chunked(crypto::SealEnvelope(big.dump(), kTestKey), 64));
    bool closed = false;
    const std::string answer = large.ReadAll(5, &closed);
    EXPECT_NE(answer.find("HTTP/1.1 400"), std::string::npos) << answer;
    EXPECT_NE(answer.find("request too large"), std::string::npos) << answer;
    EXPECT_TRUE(closed);
    EXPECT_EQ(Balance("B0B0B0B0B0B0"), -1);
    // A chunk size line that never ends is bounded too.
    RawClient endless(server.Port());
    // The size line holds 20000 digits and no line break, so no chunk ever begins and the body
    // limit alone would have nothing to count.
    endless.Send("POST /login/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                 std::string(20000, '1'));
    EXPECT_NE(endless.ReadAll(5).find("HTTP/1.1 400"), std::string::npos);
}

// However a request's bytes arrive, it is read whole once and answered once.
TEST_F(Connections, RequestsInPiecesPipelinedOrAfterAContinueAreEachAnsweredOnce) {
    StartServer();
    const std::string request = PostRequest("/login/", login);
    const size_t head = request.find("\r\n\r\n") + 4;
    // The cuts fall inside the method, inside the Host header, between the two line breaks that
    // end the headers, right after the headers, inside the body, and before the last byte.
    for (size_t cut : {size_t{1}, size_t{30}, head - 2, head, head + 5, request.size() - 1}) {
        RawClient client(server.Port());
        client.Send(request.substr(0, cut));
        // The pause makes it likely that the first piece is read on its own instead of arriving
        // joined to the second.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        client.Send(request.substr(cut));
        EXPECT_NE(client.ReadAnswer(5).find("HTTP/1.1 200"), std::string::npos) << "cut at " << cut;
    }

    RawClient pipelined(server.Port());
    pipelined.Send(request + request + request);
    std::string answers;
    // One call may return several answers at once, so the results are joined and the status lines
    // counted, rather than expecting one answer per call.
    for (int i = 0; i < 3; ++i) answers += pipelined.ReadAnswer(5) + "|";
    size_t count = 0;
    for (size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos;
         at = answers.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << answers;

    RawClient waiting(server.Port());
    // Cutting at head - 2 keeps the last header's line break but drops the blank line, so one more
    // header can be added before the headers are closed again.
    waiting.Send(request.substr(0, head - 2) + "Expect: 100-continue\r\n\r\n");
    // This takes the whole half second and empties the socket of the interim answer. Left there,
    // it would pass for the complete answer in the ReadAnswer below.
    EXPECT_NE(waiting.ReadAll(0.5).find("HTTP/1.1 100"), std::string::npos);
    waiting.Send(request.substr(head));
    EXPECT_NE(waiting.ReadAnswer(5).find("HTTP/1.1 200"), std::string::npos);

    struct Bad {
        std::string bytes;
        const char* answer;
    };
    // Both get status 400, so the text of the answer shows which check refused them.
    for (const Bad& bad :
         {Bad{"GARBAGE\r\n\r\n", "bad request"},
          Bad{"POST /login/ HTTP/1.1\r\nX-Pad: " + std::string(9000, 'a') + "\r\n\r\n",
              "request too large"}}) {
        RawClient client(server.Port());
        client.Send(bad.bytes);
        bool closed = false;
        const std::string answer = client.ReadAll(5, &closed);
        EXPECT_NE(answer.find("HTTP/1.1 400"), std::string::npos) << answer;
        EXPECT_NE(answer.find(bad.answer), std::string::npos) << answer;
        EXPECT_TRUE(closed);
    }
}

TEST_F(Connections, ShutdownDoesNotWaitOnSlowClients) {
    // Limits of 30 s keep the timeouts from closing these clients during the test, so the closes
    // seen after Stop come from the shutdown.
    options.requestTimeoutSeconds = 30;
    options.idleTimeoutSeconds = 30;
    StartServer();
    std::vector<RawClient> slow;
    for (int i = 0; i < 200; ++i) {
        slow.emplace_back(server.Port());
        // Odd clients stop in the middle of a header and even ones send nothing, giving 100 of
        // each.
        slow.back().Send(i % 2 ? "POST /login/ HTTP/1.1\r\nHost:" : "");
    }
    RawClient answered(server.Port());
    answered.Send(PostRequest("/login/", login));
    EXPECT_NE(answered.ReadAnswer(5).find("HTTP/1.1 200"), std::string::npos);
    const auto start = Clock::now();
    // Connecting succeeds once the kernel has queued the client, perhaps before the server counts
    // it. The wait makes sure Stop meets all 201: the 200 slow clients and the answered one.
    while (server.Connections() < 201 && SecondsSince(start) < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.Connections(), 201u);

    const auto stopAt = Clock::now();
    server.Stop();
    EXPECT_LT(SecondsSince(stopAt), 1.0);
    for (auto& client : slow) {
        bool closed = false;
        client.ReadAll(1, &closed);
        EXPECT_TRUE(closed);
    }
}

}  // namespace
}  // namespace ah::gameserver::testing
