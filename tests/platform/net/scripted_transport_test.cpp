#include "platform/net/scripted_transport.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"

namespace ah {
namespace {

HttpResponse Ok(std::string body) {
    return {true, 200, std::move(body), ""};
}

class Scripted : public ::testing::Test {
protected:
    void SetUp() override {
        m_transport = std::make_shared<ScriptedTransport>();
        HttpClient::SetTransport(m_transport);
    }
    void TearDown() override {
        HttpClient::Shutdown();
        HttpClient::SetTransport(nullptr);
    }
    std::shared_ptr<ScriptedTransport> m_transport;
};

TEST_F(Scripted, AnswersBySuffixInOrderAndOnlyOnce) {
    m_transport->Respond("login/", Ok("first"));
    m_transport->Respond("login/", Ok("second"));
    m_transport->RespondAlways("time/", Ok("always"));
    m_transport->Respond("/v1/time/", Ok("longer suffix wins"));

    auto a = HttpClient::Post("http://h/login/", "{}", {{"Content-Type", "application/json"}});
    auto b = HttpClient::Post("http://h/login/", "{}", {});
    auto c = HttpClient::Get("http://h/v1/time/");
    auto d = HttpClient::Get("http://h/v1/time/");
    auto e = HttpClient::Get("http://h/time/");
    auto f = HttpClient::Post("http://h/login/", "{}", {});  // queue used up: waits
    EXPECT_FALSE(a->IsDone());                               // nothing is done before delivery
    HttpClient::DeliverCompletions();

    EXPECT_EQ(a->Body(), "first");
    EXPECT_EQ(b->Body(), "second");
    EXPECT_EQ(c->Body(), "longer suffix wins");
    EXPECT_EQ(d->Body(), "always");
    EXPECT_EQ(e->Body(), "always");
    for (const auto& r : {a, b, c, d, e}) {
        EXPECT_TRUE(r->IsDone());
        EXPECT_FALSE(r->HasError());
        EXPECT_EQ(r->Status(), 200);
    }
    EXPECT_FALSE(f->IsDone());
    EXPECT_EQ(HttpClient::Pending(), 1u);
    EXPECT_EQ(m_transport->Waiting(), 1u);

    // Scripted later, the waiting request takes it.
    m_transport->Respond("login/", Ok("late"));
    HttpClient::DeliverCompletions();
    EXPECT_EQ(f->Body(), "late");
    EXPECT_EQ(HttpClient::Pending(), 0u);

    const auto started = m_transport->Requests();
    ASSERT_EQ(started.size(), 6u);
    EXPECT_EQ(started[0].method, "POST");
    EXPECT_EQ(started[0].url, "http://h/login/");
    EXPECT_EQ(started[0].body, "{}");
    EXPECT_EQ(started[0].headers, (HttpHeaders{{"Content-Type", "application/json"}}));
    EXPECT_EQ(started[2].method, "GET");
}

TEST_F(Scripted, UnmatchedRequestsWaitFailOrAreReleased) {
    auto waiting = HttpClient::Get("http://h/nothing");
    HttpClient::DeliverCompletions();
    EXPECT_FALSE(waiting->IsDone());

    m_transport->SetFailUnmatched(true);
    auto failing = HttpClient::Get("http://h/other");
    HttpClient::DeliverCompletions();
    EXPECT_TRUE(failing->IsDone());
    EXPECT_TRUE(failing->HasError());
    EXPECT_EQ(failing->Error(), "No scripted answer");
    EXPECT_FALSE(waiting->IsDone());  // only later requests fail at once

    m_transport->ReleaseAll();
    HttpClient::DeliverCompletions();
    EXPECT_TRUE(waiting->HasError());
    EXPECT_EQ(HttpClient::Pending(), 0u);
}

TEST_F(Scripted, HoldKeepsRequestsPendingUntilRelease) {
    m_transport->HoldAll(true);
    m_transport->Respond("a", Ok("A"));
    auto a = HttpClient::Get("http://h/a");
    HttpClient::DeliverCompletions();
    EXPECT_FALSE(a->IsDone());
    EXPECT_EQ(HttpClient::Pending(), 1u);
    EXPECT_EQ(m_transport->Held(), 1u);
    m_transport->Release();
    EXPECT_FALSE(a->IsDone());  // released, but still only delivered in the frame step
    HttpClient::DeliverCompletions();
    EXPECT_TRUE(a->IsDone());
    EXPECT_EQ(a->Body(), "A");
}

TEST_F(Scripted, ErrorStatusesAndFailuresBecomeErrorTexts) {
    m_transport->Respond("404", {true, 404, "missing page", ""});
    m_transport->Respond("500", {true, 500, "", ""});
    m_transport->Respond("599", {true, 599, "", ""});
    m_transport->Respond("net", {false, 0, "", "Cannot connect to destination host"});
    m_transport->Respond("302", {true, 302, "moved", ""});
    auto r404 = HttpClient::Get("http://h/404");
    auto r500 = HttpClient::Get("http://h/500");
    auto r599 = HttpClient::Get("http://h/599");
    auto net = HttpClient::Get("http://h/net");
    auto r302 = HttpClient::Get("http://h/302");
    HttpClient::DeliverCompletions();
    EXPECT_TRUE(r404->HasError());
    EXPECT_EQ(r404->Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(r404->Body(), "missing page");
    EXPECT_EQ(r404->Status(), 404);
    EXPECT_EQ(r500->Error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(r599->Error(), "HTTP/1.1 599 Unknown Error");
    EXPECT_EQ(net->Error(), "Cannot connect to destination host");
    EXPECT_EQ(net->Status(), 0);
    EXPECT_FALSE(r302->HasError());
    EXPECT_TRUE(r302->Error().empty());
}

TEST_F(Scripted, DeliversInCompletionOrderAndRunsCallbacksOnce) {
    auto first = HttpClient::Get("http://h/first");
    auto second = HttpClient::Get("http://h/second");
    std::vector<std::string> order;
    first->OnDone([&] { order.push_back("first"); });
    second->OnDone([&] { order.push_back("second"); });
    second->OnDone([&] { order.push_back("second again"); });
    m_transport->Respond("second", Ok(""));
    m_transport->Respond("first", Ok(""));
    HttpClient::DeliverCompletions();
    HttpClient::DeliverCompletions();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "second again", "first"}));

    // Registered after completion: runs at once.
    bool ran = false;
    first->OnDone([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(Scripted, RequestsStartedByACallbackWaitForTheNextDelivery) {
    m_transport->RespondAlways("x", Ok("x"));
    HttpRequestPtr chained;
    auto first = HttpClient::Get("http://h/x");
    first->OnDone([&] { chained = HttpClient::Get("http://h/x"); });
    HttpClient::DeliverCompletions();
    ASSERT_TRUE(chained);
    EXPECT_FALSE(chained->IsDone());
    HttpClient::DeliverCompletions();
    EXPECT_TRUE(chained->IsDone());
}

TEST_F(Scripted, AThrowingCallbackIsLoggedAndTheRestStillRun) {
    Log::SetEcho(false);
    Log::ClearCapture();
    m_transport->RespondAlways("x", Ok(""));
    auto a = HttpClient::Get("http://h/x");
    auto b = HttpClient::Get("http://h/x");
    bool aSecond = false, bRan = false;
    a->OnDone([] { throw std::runtime_error("boom"); });
    a->OnDone([&] { aSecond = true; });
    b->OnDone([&] { bRan = true; });
    HttpClient::DeliverCompletions();
    EXPECT_TRUE(aSecond);
    EXPECT_TRUE(bRan);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
    Log::SetEcho(true);
}

TEST_F(Scripted, ShutdownAbortsWaitingAndHeldRequests) {
    auto waiting = HttpClient::Get("http://h/never");
    m_transport->HoldAll(true);
    m_transport->Respond("held", Ok("late"));
    auto held = HttpClient::Get("http://h/held");
    bool called = false;
    waiting->OnDone([&] { called = true; });
    HttpClient::Shutdown();
    EXPECT_TRUE(called);
    EXPECT_TRUE(waiting->IsDone());
    EXPECT_EQ(waiting->Error(), "Request aborted");
    EXPECT_EQ(held->Error(), "Request aborted");
    EXPECT_EQ(HttpClient::Pending(), 0u);

    // A completion arriving after the abort is ignored.
    m_transport->Release();
    m_transport->ReleaseAll();
    HttpClient::DeliverCompletions();
    EXPECT_EQ(held->Error(), "Request aborted");
    EXPECT_EQ(HttpClient::Pending(), 0u);
}

}  // namespace
}  // namespace ah
