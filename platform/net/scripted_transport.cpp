/*
 * Matches each started request against scripted answers by URL suffix and completes it now, later
 * or with a failure. A matched request goes through Dispatch, which either sends it or parks it in
 * m_held; an unmatched one fails or sits in m_waiting until a later Respond or RespondAlways fits
 * it. Members are touched only under m_mutex, while completions are gathered in a local list and
 * run after the lock is dropped, so a completion may call back into this object without
 * deadlocking.
 */
#include "platform/net/scripted_transport.h"

namespace ah {
namespace {

constexpr const char* kUnmatched = "No scripted answer";

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool ScriptedTransport::TakeAnswer(const std::string& url, HttpResponse& out) {
    auto best = m_once.end();
    // Queued answers are tried before standing ones, even when a standing suffix is longer. A
    // drained queue stays in the map, so empty ones must be skipped before front() is called. With
    // "/a" drained and "a" still queued, a URL ending in "/a" takes the answer for "a".
    for (auto it = m_once.begin(); it != m_once.end(); ++it)
        if (!it->second.empty() && EndsWith(url, it->first) &&
            (best == m_once.end() || it->first.size() > best->first.size()))
            best = it;
    if (best != m_once.end()) {
        out = std::move(best->second.front());
        best->second.pop_front();
        return true;
    }
    auto always = m_always.end();
    for (auto it = m_always.begin(); it != m_always.end(); ++it)
        if (EndsWith(url, it->first) &&
            (always == m_always.end() || it->first.size() > always->first.size()))
            always = it;
    if (always == m_always.end()) return false;
    // Copied, not moved, because the same answer has to serve later requests.
    out = always->second;
    return true;
}

void ScriptedTransport::Dispatch(Complete complete, HttpResponse response,
                                 std::vector<Answered>& now) {
    if (m_hold)
        m_held.push_back({std::move(complete), std::move(response)});
    else
        now.push_back({std::move(complete), std::move(response)});
}

void ScriptedTransport::AnswerWaiting(std::vector<Answered>& now) {
    // Requests that arrived before their script take it now, oldest first.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        HttpResponse answer;
        // A queued answer is popped as it is taken, so it serves one waiter; a standing answer can
        // clear several in the same pass.
        if (TakeAnswer(it->url, answer)) {
            Dispatch(std::move(it->complete), std::move(answer), now);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
}

void ScriptedTransport::Start(const HttpRequestPtr& request, double,
                              std::function<void(HttpResponse)> complete) {
    std::vector<Answered> now;
    {
        std::lock_guard lock(m_mutex);
        m_started.push_back(
            {request->Method(), request->Url(), request->RequestBody(), request->Headers()});
        HttpResponse answer;
        // The failure for an unmatched request goes straight into `now`, so HoldAll does not keep
        // it back.
        if (TakeAnswer(request->Url(), answer))
            Dispatch(std::move(complete), std::move(answer), now);
        else if (m_failUnmatched)
            now.push_back({std::move(complete), HttpResponse{false, 0, "", kUnmatched}});
        else
            m_waiting.push_back({request->Url(), std::move(complete)});
    }
    for (auto& a : now) a.complete(std::move(a.response));
}

void ScriptedTransport::Respond(std::string urlSuffix, HttpResponse response) {
    std::vector<Answered> now;
    {
        std::lock_guard lock(m_mutex);
        m_once[std::move(urlSuffix)].push_back(std::move(response));
        AnswerWaiting(now);
    }
    for (auto& a : now) a.complete(std::move(a.response));
}

void ScriptedTransport::RespondAlways(std::string urlSuffix, HttpResponse response) {
    std::vector<Answered> now;
    {
        std::lock_guard lock(m_mutex);
        m_always[std::move(urlSuffix)] = std::move(response);
        AnswerWaiting(now);
    }
    for (auto& a : now) a.complete(std::move(a.response));
}

void ScriptedTransport::SetFailUnmatched(bool fail) {
    std::lock_guard lock(m_mutex);
    m_failUnmatched = fail;
}

// Turning the hold off does not send what is already held; that still takes Release.
void ScriptedTransport::HoldAll(bool hold) {
    std::lock_guard lock(m_mutex);
    m_hold = hold;
}

void ScriptedTransport::Release() {
    std::vector<Answered> held;
    {
        std::lock_guard lock(m_mutex);
        // The swap takes the whole batch, so an answer that becomes held while the completions
        // below run stays for the next Release.
        held.swap(m_held);
    }
    for (auto& a : held) a.complete(std::move(a.response));
}

void ScriptedTransport::ReleaseAll() {
    // Held answers go out first. Their completions may start new requests, and those left waiting
    // are then caught by the swap below.
    Release();
    std::deque<Waiter> waiting;
    {
        std::lock_guard lock(m_mutex);
        waiting.swap(m_waiting);
    }
    for (auto& w : waiting) w.complete(HttpResponse{false, 0, "", kUnmatched});
}

std::vector<ScriptedTransport::Started> ScriptedTransport::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_started;
}

size_t ScriptedTransport::Waiting() const {
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

size_t ScriptedTransport::Held() const {
    std::lock_guard lock(m_mutex);
    return m_held.size();
}

}  // namespace ah
