#pragma once
// A transport for tests: answers come from a script instead of the network. Completions still
// reach callers only through HttpClient::DeliverCompletions, as with the real transport.
#include <deque>
#include <map>
#include <mutex>

#include "platform/net/http_client.h"

namespace ah {

class ScriptedTransport : public HttpTransport {
public:
    /// What Requests() records of each started request.
    struct Started {
        std::string method;
        std::string url;
        std::string body;
        HttpHeaders headers;
    };

    /// Queues `response` for one later (or already waiting) request whose URL ends with
    /// `urlSuffix`. Answers of one suffix are used in the order given; the longest matching
    /// suffix wins. Any thread.
    void Respond(std::string urlSuffix, HttpResponse response);
    /// Answers every request ending with `urlSuffix` with `response`, after the queued answers.
    void RespondAlways(std::string urlSuffix, HttpResponse response);
    /// Unmatched requests, from now on, fail at once with "No scripted answer" instead of
    /// waiting for a script.
    void SetFailUnmatched(bool fail);
    /// While on, answered requests are kept back until Release (a "pending" state to look at).
    void HoldAll(bool hold);
    /// Sends every held answer, in the order the requests were answered.
    void Release();
    /// Release, then fails every still-waiting unmatched request with "No scripted answer".
    void ReleaseAll();

    /// Every request started so far, in order.
    std::vector<Started> Requests() const;
    /// Unmatched requests waiting for a script.
    size_t Waiting() const;
    /// Answered requests held back by HoldAll.
    size_t Held() const;

    void Start(const HttpRequestPtr& request, double timeoutSeconds,
               std::function<void(HttpResponse)> complete) override;

private:
    using Complete = std::function<void(HttpResponse)>;
    struct Waiter {
        std::string url;
        Complete complete;
    };
    struct Answered {
        Complete complete;
        HttpResponse response;
    };
    // The answer for `url`, taken from the script; false when nothing matches. Needs m_mutex.
    bool TakeAnswer(const std::string& url, HttpResponse& out);
    // Sends now or holds, as HoldAll says. Needs m_mutex; appends to `now` to send unlocked.
    void Dispatch(Complete complete, HttpResponse response, std::vector<Answered>& now);
    // Gives waiting requests the answers scripted for them since. Needs m_mutex.
    void AnswerWaiting(std::vector<Answered>& now);

    mutable std::mutex m_mutex;
    std::map<std::string, std::deque<HttpResponse>> m_once;
    std::map<std::string, HttpResponse> m_always;
    std::deque<Waiter> m_waiting;
    std::vector<Answered> m_held;
    std::vector<Started> m_started;
    bool m_failUnmatched = false;
    bool m_hold = false;
};

}  // namespace ah
