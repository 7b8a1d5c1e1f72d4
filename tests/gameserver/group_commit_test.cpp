// Writes share commits: many uploads at once are committed in groups, each is durable by the
// time it is answered, and a write that fails in a group takes only itself back.
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/gameserver/server_fixture.h"

namespace ah::gameserver::testing {
namespace {

using GroupCommit = ServerFixture;

// Runs many threads against one handler and its ledger, then compares the balances, the entries
// and the growth of the commit counter with what the same writes would give one by one. Two tests
// go through Handle with sealed uploads, the third calls the ledger's Write directly so that it
// can throw in the middle of a transaction. Device and run ids are built from the thread and
// upload numbers, which keeps them distinct and lets a check rebuild them. Each test takes its
// totals after joining its threads.
std::string DeviceFor(int thread) {
    char id[13];
    // Six letters and six hex digits fill the 12 characters before the terminator: thread 10 gives
    // C0FFEE00000A.
    std::snprintf(id, sizeof id, "C0FFEE%06X", static_cast<unsigned>(thread));
    return id;
}

// Gives 32 hex digits, the first 16 from the thread and the last 16 from the upload, so no two
// pairs of non-negative numbers share a run id.
std::string RunFor(int thread, int i) {
    char run[33];
    std::snprintf(run, sizeof run, "%016x%016x", static_cast<unsigned>(thread),
                  static_cast<unsigned>(i));
    return run;
}

TEST_F(GroupCommit, ConcurrentUploadsShareCommitsAndEachIsDurableWhenAnswered) {
    constexpr int kThreads = 32;
    constexpr int kUploads = 15;
    RequestHandler& handler = H();
    // The devices sign in before the counter is read, so the sign-up commits stay out of the
    // comparison.
    for (int t = 0; t < kThreads; ++t) Call("login/", Record(DeviceFor(t)));
    const uint64_t commitsBefore = handler.Books().GroupCommits();

    // Each thread writes just its own element, so the counters need no lock, and they are read
    // after the join.
    std::vector<int> notDurable(kThreads, 0), failed(kThreads, 0);
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop variable changes while the threads
    // run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kUploads; ++i) {
                auto upload = Upload("DD_AvoidBox", 1 + i, true, DeviceFor(t));
                upload["run"] = RunFor(t, i);
                const HandlerResult result =
                    handler.Handle("playGame/", crypto::SealEnvelope(upload.dump(), kTestKey));
                if (result.status != 200) ++failed[t];
                // A read transaction sees only what is committed: the answered run must be there.
                auto tx = handler.Books().Begin(false);
                if (!handler.Books().FindRun(tx, DeviceFor(t), RunFor(t, i))) ++notDurable[t];
            }
        });
    for (auto& thread : threads) thread.join();

    // Upload i pays 1 + i coins, so 15 uploads pay 1 + 2 + ... + 15 = 15 * 16 / 2 = 120 to each
    // device.
    const int64_t paid = kUploads * (kUploads + 1) / 2;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failed[t], 0) << t;
        EXPECT_EQ(notDurable[t], 0) << t;
        EXPECT_EQ(Balance(DeviceFor(t)), RequestHandler::kInitialBalance + paid) << t;
    }
    const uint64_t commits = handler.Books().GroupCommits() - commitsBefore;
    // One commit per upload would make 480. Any lower count means that at least two uploads shared
    // one.
    EXPECT_LT(commits, static_cast<uint64_t>(kThreads * kUploads));
    EXPECT_GT(commits, 0u);
}

// Copies of one run that arrive together land in one group: the first pays, the others find
// its row in the same open transaction and get its answer.
TEST_F(GroupCommit, CopiesOfOneRunInOneGroupArePaidOnceAndAnsweredAlike) {
    RequestHandler& handler = H();
    Call("login/", Record());
    auto upload = Upload("DD_AvoidBox", 7);
    upload["run"] = RunFor(1, 1);
    // Sealed once, so all 24 threads send identical bytes with the same run id.
    const std::string body = crypto::SealEnvelope(upload.dump(), kTestKey);
    constexpr int kCopies = 24;
    std::vector<std::string> answers(kCopies);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    const uint64_t commitsBefore = handler.Books().GroupCommits();
    for (int c = 0; c < kCopies; ++c)
        threads.emplace_back([&, c] {
            while (!go) std::this_thread::yield();
            answers[c] = handler.Handle("playGame/", body).body;
        });
    go = true;
    for (auto& thread : threads) thread.join();
    EXPECT_LT(handler.Books().GroupCommits() - commitsBefore, static_cast<uint64_t>(kCopies))
        << "some copies shared a commit";
    // The first answer is the reference for the others. Which thread really paid does not matter,
    // as all must carry the same plaintext.
    const auto first = crypto::OpenEnvelope(answers[0], kTestKey);
    ASSERT_TRUE(first.ok());
    for (int c = 1; c < kCopies; ++c) {
        const auto opened = crypto::OpenEnvelope(answers[c], kTestKey);
        ASSERT_TRUE(opened.ok()) << c;
        EXPECT_EQ(opened.value->plaintext, first.value->plaintext) << c;
    }
    EXPECT_EQ(Balance(), RequestHandler::kInitialBalance + 7);
    // The two entries are the sign-up credit and the single paid run.
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(GroupCommit, AFailingWriteTakesBackOnlyItsOwnChanges) {
    Grant(0);
    Grant(0, "B0B0B0B0B0B0");
    Ledger& books = H().Books();
    constexpr int kWriters = 24;
    std::vector<std::thread> threads;
    std::vector<bool> threw(kWriters, false);
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            try {
                // Odd writers throw after posting, so there is a change to take back; even writers
                // post to the other device and return normally. An exception from the callback
                // reaches the thread that called Write, even when its write was grouped with
                // others.
                books.Write([&](Ledger::Transaction& tx) {
                    books.Post(tx, w % 2 ? kDevice : "B0B0B0B0B0B0", "DD_Test", 5, now);
                    if (w % 2) throw std::runtime_error("refused after posting");
                });
            } catch (const std::runtime_error& e) {
                threw[w] = std::string(e.what()) == "refused after posting";
            }
        });
    for (auto& thread : threads) thread.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(threw[w], w % 2 == 1) << w;
    EXPECT_EQ(Balance(), RequestHandler::kInitialBalance);
    // Twelve even writers post 5 each, which is 60. The sum would fall short if a failing
    // neighbour took a good write back with it.
    EXPECT_EQ(Balance("B0B0B0B0B0B0"), RequestHandler::kInitialBalance + 5 * kWriters / 2);
    EXPECT_EQ(EntryCount(), 1u) << "only the signup credit";

    // The books stay usable for the next group, and a closed ledger refuses writes.
    EXPECT_EQ(books.Write([&](Ledger::Transaction& tx) {
        return books.Post(tx, kDevice, "DD_Test", 1, now);
    }),
              RequestHandler::kInitialBalance + 1);
    books.Close();
    EXPECT_THROW(books.Write([](Ledger::Transaction&) {}), LedgerError);
}

}  // namespace
}  // namespace ah::gameserver::testing
