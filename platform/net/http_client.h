#pragma once
// HTTP GET and POST for the main thread. Requests run elsewhere (worker threads, or a scripted
// transport in tests); their completions wait in a queue until the engine drains it in step 1 of a
// frame, so callers only ever see a request change on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ah {

/// What a transport reports for one request. `ok` false means no HTTP answer arrived (`error`
/// says why); an answer with `status` >= 400 is turned into an error by the client.
struct HttpResponse {
    bool ok = false;
    int status = 0;
    std::string body;
    std::string error;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// One request, shared by the caller and the client. Read it on the main thread only.
class HttpRequest {
public:
    HttpRequest(std::string method, std::string url, std::string body, HttpHeaders headers,
                double timeoutSeconds);

    const std::string& Method() const { return m_method; }
    const std::string& Url() const { return m_url; }
    const std::string& RequestBody() const { return m_requestBody; }
    const HttpHeaders& Headers() const { return m_headers; }
    double TimeoutSeconds() const { return m_timeoutSeconds; }

    /// Set only in HttpClient::DeliverCompletions, on the main thread.
    bool IsDone() const { return m_done; }
    /// A network failure, a time-out, or an HTTP status >= 400.
    bool HasError() const { return m_hasError; }
    /// E.g. "HTTP/1.1 404 Not Found" or "Cannot connect to destination host"; empty on success.
    const std::string& Error() const { return m_error; }
    /// The response body (also kept for an HTTP error status); empty before completion.
    const std::string& Body() const { return m_body; }
    /// The HTTP status; 0 when no answer arrived.
    int Status() const { return m_status; }
    /// Runs `callback` on the main thread when the request is done; at once if it already is.
    void OnDone(std::function<void()> callback);

private:
    friend class HttpClient;
    void Complete(const HttpResponse& response);

    std::string m_method;
    std::string m_url;
    std::string m_requestBody;
    HttpHeaders m_headers;
    double m_timeoutSeconds;
    bool m_done = false;
    bool m_hasError = false;
    std::string m_error;
    std::string m_body;
    int m_status = 0;
    std::vector<std::function<void()>> m_callbacks;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

/// Carries requests out. The client owns the transport it is given.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    /// Must eventually call `complete` exactly once, from any thread (also from inside Start).
    virtual void Start(const HttpRequestPtr& request, double timeoutSeconds,
                       std::function<void(HttpResponse)> complete) = 0;
};

/// The process-wide client. Get, Post, DeliverCompletions and Shutdown are for the main thread.
class HttpClient {
public:
    static HttpRequestPtr Get(const std::string& url, double timeoutSeconds = 10);
    static HttpRequestPtr Post(const std::string& url, const std::string& body, HttpHeaders headers,
                               double timeoutSeconds = 10);
    /// Marks finished requests done, in order of completion, and runs their OnDone callbacks.
    /// Requests that finish while it runs wait for the next call. The engine calls it in step 1.
    static void DeliverCompletions();
    /// Requests started and not yet delivered.
    static size_t Pending();
    /// Blocks until every started request has completed (its completion waits for
    /// DeliverCompletions), or until the latest of their deadlines has passed on the wall clock.
    /// False when some are still out then. Headless runs call it before each frame, so virtual
    /// time never passes while a request is out.
    static bool WaitForOutstanding();
    /// Replaces the transport for later requests (requests already started finish on the old
    /// one); nullptr restores the real one (worker threads over cpp-httplib).
    static void SetTransport(std::shared_ptr<HttpTransport> transport);
    /// Joins the real transport's worker threads; every request not yet finished completes with
    /// the error "Request aborted", and all completions are delivered before it returns. A
    /// scripted transport stays installed. Later requests start a fresh real transport.
    static void Shutdown();
};

}  // namespace ah
