// Work posted by platform services from their own threads runs on the main thread in step 1.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"

namespace ah {
namespace {

TEST(EnginePost, WorkFromManyThreadsRunsOnceEachOnTheMainThreadInEachThreadsOrder) {
    Engine engine;
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Touched only by posted work, so only by the main thread.
    std::vector<std::vector<int>> seen(kThreads);
    int offMain = 0;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            ++ready;
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i)
                engine.Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
        });
    while (ready < kThreads) std::this_thread::yield();
    go = true;
    // Frames run while the threads post, as they would under a live SDK.
    auto total = [&] {
        size_t n = 0;
        for (auto& s : seen) n += s.size();
        return n;
    };
    for (int frame = 0; frame < 100000 && total() < size_t(kThreads * kEach); ++frame) {
        engine.Frame(1.f / 60);
        if (frame % 8 == 0) std::this_thread::yield();
    }
    for (auto& p : posters) p.join();
    engine.Frame(1.f / 60);

    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(EnginePost, WorkPostedByPostedWorkWaitsForTheNextFrame) {
    Engine engine;
    std::vector<std::string> order;
    engine.Post([&] {
        order.push_back("first");
        engine.Post([&] { order.push_back("posted inside"); });
    });
    engine.Frame(1.f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    engine.Frame(1.f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "posted inside"}));
}

}  // namespace
}  // namespace ah
