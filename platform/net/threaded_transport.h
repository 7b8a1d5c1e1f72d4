#pragma once
// The real transport: a few worker threads taking requests from a queue and running each over
// cpp-httplib (HTTP, and HTTPS checked against the system's certificate authorities).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/http_client.h"

namespace httplib {
class ClientImpl;
}

namespace ah {

class ThreadedTransport : public HttpTransport {
public:
    /// The largest answer body taken in (after decompression); a larger one is an error.
    static constexpr size_t kMaxAnswerBytes = 1024 * 1024;
    /// How long one request may take in all, however its server drips the bytes.
    static constexpr double kDefaultDeadlineSeconds = 30;

    /// Starts `workers` threads (at least one).
    explicit ThreadedTransport(int workers = 4);
    /// Stops, as Stop does.
    ~ThreadedTransport() override;
    ThreadedTransport(const ThreadedTransport&) = delete;
    ThreadedTransport& operator=(const ThreadedTransport&) = delete;

    /// Queues the request; a worker completes it with the answer or an error text. After Stop,
    /// completes at once with "Request aborted".
    void Start(const HttpRequestPtr& request, double timeoutSeconds,
               std::function<void(HttpResponse)> complete) override;
    /// Cuts off the requests in flight, completes the queued ones with "Request aborted" and
    /// joins the workers. Main thread; safe to call twice.
    void Stop();

    /// Runs one request on the calling thread (what a worker does). `timeoutSeconds` bounds each
    /// connect, read and write; `deadlineSeconds` the whole request. `active`, when given, is set
    /// to the connection while it is open so that Stop can cut it off.
    static HttpResponse Execute(const HttpRequest& request, double timeoutSeconds,
                                const std::function<void(httplib::ClientImpl*)>& active = {},
                                double deadlineSeconds = kDefaultDeadlineSeconds);

private:
    struct Job {
        HttpRequestPtr request;
        double timeoutSeconds;
        std::function<void(HttpResponse)> complete;
    };
    void WorkerLoop(size_t index);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_exited;
    std::deque<Job> m_queue;
    std::vector<httplib::ClientImpl*> m_active;  // per worker, the connection in flight
    bool m_stopping = false;
    size_t m_running = 0;  // workers that have not left their loop
    std::vector<std::thread> m_workers;
};

}  // namespace ah
