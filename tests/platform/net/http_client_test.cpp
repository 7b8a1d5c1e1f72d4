/*
 * Runs HttpClient over real sockets against local httplib servers and checks what a caller sees:
 * status, body, error text and the moment of completion. The network work happens on other
 * threads, but a request becomes done only when DeliverCompletions runs, which WaitDone calls in a
 * loop, or when Shutdown aborts it. RealHttp gives each of its tests a plain server and shuts the
 * client down afterwards, while the HTTPS test starts a server with a certificate that SelfSigned
 * writes to disk. The client is used through static calls, so whatever one test leaves pending
 * would carry over into the next.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/support/loopback.h"

namespace ah {
namespace {

using namespace std::chrono_literals;

// Delivers completions the way the engine's frame does, until `request` is done or time runs out.
bool WaitDone(const HttpRequestPtr& request, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!request->IsDone() && std::chrono::steady_clock::now() < end) {
        HttpClient::DeliverCompletions();
        // Checked again after the delivery, so a request that has just completed does not cost
        // another sleep.
        if (!request->IsDone()) std::this_thread::sleep_for(2ms);
    }
    // False means that the time ran out, so callers assert the result before they look at the
    // answer.
    return request->IsDone();
}

using test::ClosedPort;

// Runs a server on its own thread on a free loopback port for the life of the object.
template <class Server>
class Running {
public:
    // Passes its arguments on to the server's constructor, so the same wrapper holds a plain
    // server, which takes none, and an SSLServer, which takes the certificate and key paths.
    template <class... Args>
    explicit Running(Args&&... args) : server(std::forward<Args>(args)...) {}
    // Handlers are registered before this call, and Url() gives a usable address only after it,
    // once the port is known. A failed ASSERT returns from this function alone, not from the test
    // that called it.
    void Start() {
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        m_thread = std::thread([this] { server.listen_after_bind(); });
        // A stop() that comes before the accept loop has started is lost, and the join then
        // waits for ever: a test that never reaches the server ends that fast on a busy machine.
        for (int i = 0; i < 5000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread may never have been started, if Start() was not called or could not bind, so it
    // is joined only if joinable.
    ~Running() {
        server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }
    Server server;
    int port = 0;

private:
    std::thread m_thread;
};

class RealHttp : public ::testing::Test {
protected:
    void SetUp() override {
        HttpClient::SetTransport(nullptr);
        auto& s = m_server.server;
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        // Joins both headers and the body with '|', so one comparison checks all three. A header
        // that was not sent leaves its field empty, as in "text/plain||b".
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("X-Extra") + "|" + req.body,
                            "text/plain");
        });
        s.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 410;
            res.set_content("gone for good", "text/plain");
        });
        // Holds the answer back for up to 3 s (300 waits of 10 ms), or until the test ends and
        // sets m_release. m_slowStarted tells a test that a request has really reached the server.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            m_slowStarted = true;
            for (int i = 0; i < 300 && !m_release; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        m_server.Start();
    }
    void TearDown() override {
        // Set first so that slow handlers return at once. The server's destructor runs after this
        // and would otherwise have to wait for them.
        m_release = true;
        HttpClient::Shutdown();
    }

    // Both flags are declared before m_server and so destroyed after it: a handler may still use
    // them until the server's thread has been joined.
    std::atomic<bool> m_slowStarted{false};
    std::atomic<bool> m_release{false};
    Running<httplib::Server> m_server;
};

TEST_F(RealHttp, GetCompletesOnlyThroughDeliveryOnTheMainThread) {
    auto request = HttpClient::Get(m_server.Url("/hello"));
    EXPECT_EQ(HttpClient::Pending(), 1u);
    // A default-constructed id stands for no thread, so the comparison at the end also fails if
    // the callback never ran.
    std::thread::id callbackThread;
    int calls = 0;
    request->OnDone([&] {
        callbackThread = std::this_thread::get_id();
        ++calls;
    });
    // Give the worker ample time to finish: without a delivery the request stays not done.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(WaitDone(request));
    EXPECT_FALSE(request->HasError()) << request->Error();
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Body(), "hello there");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(HttpClient::Pending(), 0u);
}

TEST_F(RealHttp, PostSendsHeadersAndBody) {
    // Has quotes, '+', '/' and '=' in it, which would come back changed if the body were
    // URL-encoded on the way.
    const std::string body = R"({"final":"abc+/="})";
    auto request = HttpClient::Post(m_server.Url("/echo"), body,
                                    {{"Content-Type", "application/json"}, {"X-Extra", "yes"}});
    ASSERT_TRUE(WaitDone(request));
    EXPECT_FALSE(request->HasError()) << request->Error();
    EXPECT_EQ(request->Body(), "application/json|yes|" + body);
    // Without a Content-Type of the caller's, the body goes out as plain text.
    auto plain = HttpClient::Post(m_server.Url("/echo"), "b", {});
    ASSERT_TRUE(WaitDone(plain));
    EXPECT_EQ(plain->Body(), "text/plain||b");
}

// An answer with an error status counts as an error, with the status line as its text, but its
// status and body can still be read.
TEST_F(RealHttp, ErrorStatusesAreErrorTexts) {
    auto missing = HttpClient::Get(m_server.Url("/nowhere"));
    auto gone = HttpClient::Get(m_server.Url("/gone"));
    ASSERT_TRUE(WaitDone(missing));
    ASSERT_TRUE(WaitDone(gone));
    EXPECT_TRUE(missing->HasError());
    EXPECT_EQ(missing->Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(missing->Status(), 404);
    EXPECT_EQ(gone->Error(), "HTTP/1.1 410 Gone");
    EXPECT_EQ(gone->Body(), "gone for good");
}

// Three ways to get no answer at all: nothing listens on the port, the URL cannot be parsed, or a
// header is refused. The status stays 0 in each case, which tells them apart from HTTP errors.
TEST_F(RealHttp, NetworkFailuresAreErrorTexts) {
    auto refused = HttpClient::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", 2);
    auto malformed = HttpClient::Get("not a url");
    // The line break inside the value would end the header early and turn the rest into a header
    // of its own, so the request must fail and not be sent like that.
    auto injected = HttpClient::Post(m_server.Url("/echo"), "", {{"X-Extra", "a\r\nX-Evil: 1"}});
    for (const auto& r : {refused, malformed, injected}) {
        ASSERT_TRUE(WaitDone(r));
        EXPECT_TRUE(r->HasError());
        EXPECT_EQ(r->Status(), 0);
    }
    EXPECT_EQ(refused->Error(), "Cannot connect to destination host");
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(malformed->Error().rfind("Malformed URL", 0), 0u) << malformed->Error();
    EXPECT_EQ(injected->Error().rfind("Bad header", 0), 0u) << injected->Error();
}

TEST_F(RealHttp, ASlowServerTimesOut) {
    const auto start = std::chrono::steady_clock::now();
    // The client gives up after 0.3 s while the handler would hold on for 3 s. The 2 s bound below
    // shows that it did not wait for the server.
    auto request = HttpClient::Get(m_server.Url("/slow"), 0.3);
    ASSERT_TRUE(WaitDone(request, 3000ms));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(request->HasError());
    EXPECT_EQ(request->Error(), "Request timeout");
    EXPECT_LT(took, 2000ms);
}

TEST_F(RealHttp, ShutdownAbortsRequestsInFlightAndQueued) {
    std::vector<HttpRequestPtr> requests;
    for (int i = 0; i < 6; ++i) requests.push_back(HttpClient::Get(m_server.Url("/slow"), 5));
    // Waits up to a second for a request to reach the handler, so that Shutdown finds at least one
    // in flight.
    for (int i = 0; i < 200 && !m_slowStarted; ++i) std::this_thread::sleep_for(5ms);
    const auto start = std::chrono::steady_clock::now();
    HttpClient::Shutdown();
    // Less than the handler's 3 s and the requests' own 5 s, so Shutdown has to break the requests
    // off and cannot simply wait for them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    for (const auto& r : requests) {
        // No WaitDone here: the requests must already be done when Shutdown returns.
        EXPECT_TRUE(r->IsDone());
        EXPECT_EQ(r->Error(), "Request aborted");
    }
    EXPECT_EQ(HttpClient::Pending(), 0u);
    // A fresh transport serves later requests.
    auto after = HttpClient::Get(m_server.Url("/hello"));
    ASSERT_TRUE(WaitDone(after));
    EXPECT_EQ(after->Body(), "hello there");
}

TEST_F(RealHttp, ManyRequestsAllComplete) {
    std::vector<HttpRequestPtr> requests;
    for (int i = 0; i < 40; ++i)
        requests.push_back(HttpClient::Post(m_server.Url("/echo"), std::to_string(i), {}));
    for (size_t i = 0; i < requests.size(); ++i) {
        // Waits in the order of sending, though the answers may come in any order; a request that
        // finished earlier returns at once.
        ASSERT_TRUE(WaitDone(requests[i]));
        // The text after the last '|' is the echoed body, so "text/plain||7" gives "7". This shows
        // that each request got its own answer and not another's.
        EXPECT_EQ(requests[i]->Body().substr(requests[i]->Body().rfind('|') + 1),
                  std::to_string(i));
    }
}

// A throw-away self-signed certificate for 127.0.0.1, written as PEM files.
struct SelfSigned {
    std::filesystem::path dir;
    std::string cert, key;
    SelfSigned() {
        dir = std::filesystem::temp_directory_path() / ("ah_tls_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        cert = (dir / "cert.pem").string();
        key = (dir / "key.pem").string();
        EVP_PKEY* pkey = EVP_EC_gen("P-256");
        X509* x = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        // Valid from an hour ago until an hour from now, so the dates give no reason to refuse it.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer is the certificate's own subject, which makes it self-signed: no authority
        // the client knows vouches for it. Names, dates and key must all be set before X509_sign,
        // as the signature covers them.
        X509_set_issuer_name(x, name);
        X509_sign(x, pkey, EVP_sha256());
        FILE* f = std::fopen(cert.c_str(), "w");
        PEM_write_X509(f, x);
        std::fclose(f);
        f = std::fopen(key.c_str(), "w");
        PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        // X509_set_pubkey took its own reference to the key, so the certificate and the key are
        // each released here.
        X509_free(x);
        EVP_PKEY_free(pkey);
    }
    ~SelfSigned() { std::filesystem::remove_all(dir); }
};

TEST(RealHttps, AnUntrustedCertificateIsRefused) {
    HttpClient::SetTransport(nullptr);
    // Declared before the server, so the files exist when it loads them and are deleted only after
    // it is gone.
    SelfSigned tls;
    Running<httplib::SSLServer> server(tls.cert.c_str(), tls.key.c_str());
    // A server that could not load its certificate would also make the request fail, so this is
    // ruled out first.
    ASSERT_TRUE(server.server.is_valid());
    server.server.Get("/secret", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("should not be read", "text/plain");
    });
    server.Start();
    auto request = HttpClient::Get(server.Url("/secret", "https"), 3);
    ASSERT_TRUE(WaitDone(request));
    EXPECT_TRUE(request->HasError());
    // The handler's text must not reach the caller, not even next to an error.
    EXPECT_TRUE(request->Body().empty());
    EXPECT_EQ(request->Error(), "SSL CA certificate error");
    // There is no fixture here to do this, so the test shuts the client down itself.
    HttpClient::Shutdown();
}

}  // namespace
}  // namespace ah
