/*
 * Runs HTTP requests through a transport and hands their results back to the main thread.
 * StartRequest registers a Ticket in the one ClientState and starts the transport; the completion
 * reaches Finish, on whatever thread, which moves the request from `outstanding` to `completed`.
 * DeliverCompletions later drains that queue, and Complete fills in the request and runs its
 * callbacks. The mutex guards the ClientState and is not recursive, so transport starts, worker
 * joins and callbacks must run without it.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/net/threaded_transport.h"

namespace ah {
namespace {

constexpr const char* kAborted = "Request aborted";

const char* ReasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 418:
            return "I'm a teapot";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Entity";
        case 423:
            return "Locked";
        case 424:
            return "Failed Dependency";
        case 425:
            return "Too Early";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 506:
            return "Variant Also Negotiates";
        case 507:
            return "Insufficient Storage";
        case 508:
            return "Loop Detected";
        case 510:
            return "Not Extended";
        case 511:
            return "Network Authentication Required";
        default:
            return "Unknown Error";
    }
}

// One started request. The flag makes the first completion win, whoever sends it: the
// transport, or Shutdown giving up on it.
struct Ticket {
    HttpRequestPtr request;
    uint64_t sequence = 0;
    std::chrono::steady_clock::time_point deadline;
    std::atomic<bool> fired{false};
};

struct ClientState {
    std::mutex mutex;
    std::condition_variable finished;  // a request left `outstanding`
    std::shared_ptr<HttpTransport> custom;
    std::shared_ptr<ThreadedTransport> real;
    // Filled by Finish in order of arrival, so delivery follows the order of completion, not of
    // starting.
    std::vector<std::pair<HttpRequestPtr, HttpResponse>> completed;
    // Keeps each ticket from its start until Finish. The raw pointer is the key, so Finish can
    // erase its own entry directly.
    std::unordered_map<Ticket*, std::shared_ptr<Ticket>> outstanding;
    // Counts requests from start to delivery, so unlike `outstanding` it includes those waiting in
    // `completed`.
    size_t pending = 0;
    uint64_t nextSequence = 0;

    // The workers call back into this state, so they must be gone before its members are.
    ~ClientState() {
        if (real) real->Stop();
    }
};

ClientState& State() {
    static ClientState state;
    return state;
}

void Finish(const std::shared_ptr<Ticket>& ticket, HttpResponse response) {
    // exchange returns the old value, so one caller gets through and a later answer is dropped
    // without touching the queue.
    if (ticket->fired.exchange(true)) return;
    ClientState& s = State();
    {
        // Both changes share one lock: whoever sees the ticket gone from `outstanding` can rely on
        // its response having been queued.
        std::lock_guard lock(s.mutex);
        s.outstanding.erase(ticket.get());
        s.completed.emplace_back(ticket->request, std::move(response));
    }
    s.finished.notify_all();
}

HttpRequestPtr StartRequest(HttpRequestPtr request) {
    ClientState& s = State();
    // This local reference keeps the transport alive through Start even if SetTransport replaces
    // it meanwhile.
    std::shared_ptr<HttpTransport> transport;
    auto ticket = std::make_shared<Ticket>();
    ticket->request = request;
    // A negative time-out counts as zero here, which puts the deadline at the present moment.
    ticket->deadline = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(std::max(0.0, request->TimeoutSeconds())));
    {
        std::lock_guard lock(s.mutex);
        if (s.custom) {
            transport = s.custom;
        } else {
            if (!s.real) s.real = std::make_shared<ThreadedTransport>(4);
            transport = s.real;
        }
        ticket->sequence = s.nextSequence++;
        // The ticket must be registered before Start. If Start completed at once and the entry
        // came later, Finish would have nothing to erase and the entry would stay, holding up
        // WaitForOutstanding.
        s.outstanding.emplace(ticket.get(), ticket);
        ++s.pending;
    }
    // Outside the lock: a transport may complete from inside Start.
    transport->Start(request, request->TimeoutSeconds(),
                     [ticket](HttpResponse response) { Finish(ticket, std::move(response)); });
    return request;
}

}  // namespace

HttpRequest::HttpRequest(std::string method, std::string url, std::string body, HttpHeaders headers,
                         double timeoutSeconds)
    : m_method(std::move(method)),
      m_url(std::move(url)),
      m_requestBody(std::move(body)),
      m_headers(std::move(headers)),
      m_timeoutSeconds(timeoutSeconds) {}

void HttpRequest::OnDone(std::function<void()> callback) {
    // Calling an empty std::function throws, so it is never stored.
    if (!callback) return;
    if (m_done) {
        callback();
        return;
    }
    m_callbacks.push_back(std::move(callback));
}

void HttpRequest::Complete(const HttpResponse& response) {
    m_status = response.status;
    m_body = response.body;
    if (!response.ok) {
        m_hasError = true;
        m_error = response.error.empty() ? "Unknown network error" : response.error;
    } else if (response.status >= 400) {
        m_hasError = true;
        m_error =
            "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status);
    }
    // Set before the callbacks run, so an OnDone made from inside one runs at once instead of
    // joining a list that is no longer read.
    m_done = true;
    // The callbacks move to a local and are destroyed with it, which breaks the reference cycle
    // when one has captured its own HttpRequestPtr. The standard promises no particular content
    // for a moved-from vector, hence the clear.
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (auto& callback : callbacks) {
        // One failing callback must not keep the others, or later completions, from running.
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("HTTP completion callback failed: ") + e.what());
        } catch (...) {
            Log::Error("HTTP completion callback failed");
        }
    }
}

HttpRequestPtr HttpClient::Get(const std::string& url, double timeoutSeconds) {
    return StartRequest(
        std::make_shared<HttpRequest>("GET", url, "", HttpHeaders{}, timeoutSeconds));
}

HttpRequestPtr HttpClient::Post(const std::string& url, const std::string& body,
                                HttpHeaders headers, double timeoutSeconds) {
    return StartRequest(
        std::make_shared<HttpRequest>("POST", url, body, std::move(headers), timeoutSeconds));
}

void HttpClient::DeliverCompletions() {
    ClientState& s = State();
    std::vector<std::pair<HttpRequestPtr, HttpResponse>> batch;
    {
        std::lock_guard lock(s.mutex);
        // Taking the whole queue lets Complete run unlocked: a callback may call Get or Post,
        // which lock the same mutex. The batch also keeps alive requests whose callers have
        // dropped them.
        batch.swap(s.completed);
        // The whole batch leaves the count before its first callback, so Pending called from a
        // callback no longer includes any of it.
        s.pending -= batch.size();
    }
    for (auto& [request, response] : batch) request->Complete(response);
}

size_t HttpClient::Pending() {
    ClientState& s = State();
    std::lock_guard lock(s.mutex);
    return s.pending;
}

bool HttpClient::WaitForOutstanding() {
    // A transport reports its own time-out at the deadline; the grace covers its lateness.
    constexpr auto kGrace = std::chrono::seconds(1);
    ClientState& s = State();
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (s.outstanding.empty()) return true;
        auto latest = std::chrono::steady_clock::time_point::min();
        // Worked out again after each wake-up, since the set may have changed. With deadlines at
        // 10 s and 13 s the wait runs to 14 s, or to 11 s once only the first is left.
        for (auto& [key, ticket] : s.outstanding) latest = std::max(latest, ticket->deadline);
        // wait_until releases the mutex while it sleeps, so Finish can get in. After a time-out
        // the set is checked once more, because the last request may have finished just before the
        // lock was regained.
        if (s.finished.wait_until(lock, latest + kGrace) == std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= latest + kGrace)
            return s.outstanding.empty();
    }
}

void HttpClient::SetTransport(std::shared_ptr<HttpTransport> transport) {
    ClientState& s = State();
    std::lock_guard lock(s.mutex);
    s.custom = std::move(transport);
}

void HttpClient::Shutdown() {
    ClientState& s = State();
    std::shared_ptr<ThreadedTransport> real;
    {
        std::lock_guard lock(s.mutex);
        // Moving the pointer out leaves `real` null, so a later request creates a new transport.
        // Stop then runs unlocked, because a worker that is completing a request needs the mutex
        // in Finish.
        real = std::move(s.real);
    }
    if (real) real->Stop();
    // Copied first because Finish takes the lock itself and erases from `outstanding`, which would
    // upset a loop over the map.
    std::vector<std::shared_ptr<Ticket>> leftovers;
    {
        std::lock_guard lock(s.mutex);
        for (auto& [key, ticket] : s.outstanding) leftovers.push_back(ticket);
    }
    // The hash map has no useful order, so the sequence numbers restore the order of starting.
    std::sort(leftovers.begin(), leftovers.end(),
              [](const auto& a, const auto& b) { return a->sequence < b->sequence; });
    // A scripted transport may still answer one of these later; the ticket has fired by then and
    // that answer is ignored.
    for (auto& ticket : leftovers) Finish(ticket, HttpResponse{false, 0, "", kAborted});
    // Callbacks may start new requests; those stay pending for the next frame.
    DeliverCompletions();
}

}  // namespace ah
