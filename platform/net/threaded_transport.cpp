/*
 * Runs HTTP requests on worker threads. Start puts a job on m_queue, a WorkerLoop takes it, and
 * Execute parses the URL, sends the request with a deadline watch beside it and turns the outcome
 * into an HttpResponse for the job's completion. m_mutex guards the queue, the stop flag, the
 * running count and the m_active pointers, through which Stop reaches connections in flight.
 * Completions run without that lock, on a worker thread or, for refused and abandoned jobs, on the
 * thread that called Start or Stop.
 */
#include "platform/net/threaded_transport.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/net/url.h"

namespace ah {
namespace {

constexpr double kDefaultTimeout = 10;
constexpr const char* kAborted = "Request aborted";
constexpr const char* kCaBundle = "/etc/ssl/certs/ca-certificates.crt";

HttpResponse Failure(std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    return r;
}

// timedOut is the caller's own judgement from the clock and overrides the code: a slow E::Read
// gives "Request timeout", a quick one "Failed to receive data".
std::string ErrorText(httplib::Error error, bool timedOut) {
    using E = httplib::Error;
    if (timedOut || error == E::ConnectionTimeout) return "Request timeout";
    switch (error) {
        case E::Connection:
            return "Cannot connect to destination host";
        case E::Read:
            return "Failed to receive data";
        case E::Write:
            return "Failed to send data";
        case E::ExceedRedirectCount:
            return "Redirect limit exceeded";
        case E::Canceled:
            return kAborted;
        case E::SSLConnection:
            return "Unable to complete SSL connection";
        case E::SSLLoadingCerts:
            return "Unable to load CA certificates";
        case E::SSLServerVerification:
            return "SSL CA certificate error";
        case E::Compression:
            return "Failed to decompress the response";
        default:
            return "Unknown network error";
    }
}

// Cuts a connection off when its request's deadline passes: per-read time-outs alone let a
// server that sends a byte now and then hold a request for ever.
class Deadline {
public:
    // The connection must outlive this object, since the watch thread may call stop on it until
    // Finish has joined that thread.
    Deadline(httplib::ClientImpl* cli, std::chrono::steady_clock::duration after)
        : m_thread([this, cli, until = std::chrono::steady_clock::now() + after] {
              std::unique_lock lock(m_mutex);
              // wait_until returns the predicate's value, so true means Finish came first and
              // nothing has to be cut.
              if (m_wake.wait_until(lock, until, [this] { return m_done; })) return;
              m_passed = true;
              // A cut before the connection opens does nothing: cut until the request ends.
              const auto done = [this] { return m_done; };
              // wait_for lets go of the mutex while it sleeps, which is what allows Finish to set
              // m_done and end this loop.
              do cli->stop();
              while (!m_wake.wait_for(lock, std::chrono::milliseconds(20), done));
          }) {}
    ~Deadline() { Finish(); }
    /// Ends the watch; true when the deadline had passed.
    bool Finish() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        // The destructor calls Finish again after an explicit call; the thread is no longer
        // joinable then. After the join m_passed can be read without the lock, because its only
        // writer has ended.
        if (m_thread.joinable()) m_thread.join();
        return m_passed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_passed = false;
    // Declared last so that the mutex, the condition variable and the flags exist before the
    // thread that uses them starts.
    std::thread m_thread;
};

}  // namespace

ThreadedTransport::ThreadedTransport(int workers) {
    const size_t count = workers < 1 ? 1 : static_cast<size_t>(workers);
    // The slots and the count must be in place before the first thread starts, because workers
    // index m_active and lower m_running. A count of 0 or -3 gives one worker.
    m_active.assign(count, nullptr);
    m_running = count;
    for (size_t i = 0; i < count; ++i) m_workers.emplace_back([this, i] { WorkerLoop(i); });
}

ThreadedTransport::~ThreadedTransport() {
    Stop();
}

void ThreadedTransport::Start(const HttpRequestPtr& request, double timeoutSeconds,
                              std::function<void(HttpResponse)> complete) {
    {
        std::lock_guard lock(m_mutex);
        // The flag is tested and the job queued under one lock, so a job is either taken by a
        // worker, swept up by Stop or refused below, and its completion is not lost in between.
        if (!m_stopping) {
            m_queue.push_back({request, timeoutSeconds, std::move(complete)});
            m_wake.notify_one();
            return;
        }
    }
    complete(Failure(kAborted));
}

void ThreadedTransport::Stop() {
    std::deque<Job> abandoned;
    {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        // The queue is emptied now, but its jobs are completed only after the joins, when the lock
        // is free and the workers have ended.
        abandoned.swap(m_queue);
        m_wake.notify_all();
        // A cut that lands before a connection opens does nothing, so keep cutting until every
        // worker has left.
        while (m_running > 0) {
            for (httplib::ClientImpl* cli : m_active)
                if (cli) cli->stop();
            // The wait releases m_mutex, which workers need in order to clear their m_active slot
            // and lower m_running.
            m_exited.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    for (std::thread& t : m_workers)
        if (t.joinable()) t.join();
    for (Job& job : abandoned) job.complete(Failure(kAborted));
}

void ThreadedTransport::WorkerLoop(size_t index) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) {
                // The count falls shortly before the thread itself ends, which is why Stop still
                // joins after it reaches zero.
                --m_running;
                m_exited.notify_all();
                return;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        HttpResponse response =
            Execute(*job.request, job.timeoutSeconds, [this, index](httplib::ClientImpl* cli) {
                // Execute passes the connection just before sending and nullptr before destroying
                // it, so the slot does not keep a dead pointer. Stop may have begun after this job
                // left the queue, so a connection that arrives late is cut here as well.
                std::lock_guard lock(m_mutex);
                m_active[index] = cli;
                if (cli && m_stopping) cli->stop();
            });
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            stopping = m_stopping;
        }
        // A connection cut by Stop surfaces as some network error, so failures seen while stopping
        // get the abort text. An answer that still came through is kept.
        if (stopping && !response.ok) response.error = kAborted;
        job.complete(std::move(response));
    }
}

HttpResponse ThreadedTransport::Execute(const HttpRequest& request, double timeoutSeconds,
                                        const std::function<void(httplib::ClientImpl*)>& active,
                                        double deadlineSeconds) {
    const UrlParseResult parsed = ParseUrl(request.Url());
    if (!parsed.url) return Failure("Malformed URL: " + parsed.error);
    const ParsedUrl& url = *parsed.url;
    if (request.Method() != "GET" && request.Method() != "POST")
        return Failure("Unsupported method " + request.Method());

    // Every request needs a bound: a missing or silly time-out takes the default.
    if (!std::isfinite(timeoutSeconds) || timeoutSeconds <= 0) timeoutSeconds = kDefaultTimeout;
    // The caps also keep the conversion to int64_t microseconds in range: 86400 s is
    // 86,400,000,000.
    if (timeoutSeconds > 86400) timeoutSeconds = 86400;
    if (!std::isfinite(deadlineSeconds) || deadlineSeconds <= 0)
        deadlineSeconds = kDefaultDeadlineSeconds;
    if (deadlineSeconds > 86400) deadlineSeconds = 86400;
    // Both values are cleaned up before this minimum, since a NaN or a zero would spoil it. With a
    // deadline of 30, a time-out of 60 becomes 30.
    timeoutSeconds = std::min(timeoutSeconds, deadlineSeconds);
    const auto timeout = std::chrono::microseconds(static_cast<int64_t>(timeoutSeconds * 1e6));
    const auto deadline = std::chrono::microseconds(static_cast<int64_t>(deadlineSeconds * 1e6));

    std::unique_ptr<httplib::ClientImpl> cli;
    if (url.IsHttps()) {
        auto ssl = std::make_unique<httplib::SSLClient>(url.host, url.port);
        std::error_code ec;
        // The error_code overload makes a failed lookup count as absent instead of throwing.
        // Verification is switched on whether or not the bundle exists.
        if (std::filesystem::exists(kCaBundle, ec)) ssl->set_ca_cert_path(kCaBundle);
        ssl->enable_server_certificate_verification(true);
        cli = std::move(ssl);
    } else {
        cli = std::make_unique<httplib::ClientImpl>(url.host, url.port);
    }
    cli->set_tcp_nodelay(true);
    cli->set_connection_timeout(timeout);
    cli->set_read_timeout(timeout);
    cli->set_write_timeout(timeout);
    cli->set_follow_location(true);
    // The client lives for this one request, so there is no later use for an open connection.
    cli->set_keep_alive(false);

    httplib::Request req;
    req.method = request.Method();
    req.path = url.target;
    // A colon is refused in names, where it would end the name early, but allowed in values.
    for (const auto& [name, value] : request.Headers()) {
        // A line break in a header would let the value write headers of its own.
        if (name.find_first_of("\r\n:") != std::string::npos || name.empty() ||
            value.find_first_of("\r\n") != std::string::npos)
            return Failure("Bad header " + name);
        req.headers.emplace(name, value);
    }
    req.body = request.RequestBody();
    std::string body;
    bool tooLarge = false;
    // Returning false ends the transfer, and tooLarge remembers why. body never grows past the
    // limit, so the subtraction cannot wrap: with 1,048,000 bytes taken in, 576 more fit and 577
    // do not.
    req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        if (length > kMaxAnswerBytes - body.size()) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };

    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (active) active(cli.get());
    const auto started = std::chrono::steady_clock::now();
    bool sent = false;
    bool deadlinePassed = false;
    {
        Deadline watch(cli.get(), deadline);
        sent = cli->send(req, res, error);
        deadlinePassed = watch.Finish();
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Withdrawn ahead of the returns below, while cli still exists.
    if (active) active(nullptr);

    // Tested first, because refusing the data also makes the send fail, and the cause would
    // otherwise be reported as a different error.
    if (tooLarge) return Failure("The answer is larger than 1 MB");
    // A passed deadline counts only when the send failed; an answer that was completed just in
    // time is still delivered.
    if (deadlinePassed && (!sent || error != httplib::Error::Success))
        return Failure("Request timeout");
    // Nine tenths of the time-out leaves room for waits that end slightly early: with 10 s, a read
    // error after 9.2 s counts as a time-out and one after 3 s as a plain failure.
    if (!sent || error != httplib::Error::Success) {
        // httplib reports a read that ran out of time as a plain read error.
        const bool timedOut = (error == httplib::Error::Read || error == httplib::Error::Write) &&
                              elapsed >= timeout * 9 / 10;
        return Failure(ErrorText(error, timedOut));
    }
    HttpResponse response;
    // ok means that an answer arrived, whatever its status; a 404 is ok too and is left to the
    // caller.
    response.ok = true;
    response.status = res.status;
    response.body = std::move(body);
    return response;
}

}  // namespace ah
