#pragma once
// StepRoutine: a C++20 coroutine owned by a component. It runs until its first wait when started,
// then resumes in step 5 of the frame in which its wait comes due:
//   co_await Wait(seconds);    // scaled time
//   co_await NextFrame();
//   co_await request;          // an HttpRequestPtr, until it completes
// An exception that escapes ends this routine only and is logged at error level.
#include <coroutine>
#include <exception>
#include <memory>

namespace ah {

class HttpRequest;

struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, Request } kind = Kind::None;
    double seconds = 0;
    std::shared_ptr<HttpRequest> request;
};

class StepRoutine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        StepRoutine get_return_object() {
            return StepRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        template <class A>
        A&& await_transform(A&& a) {
            return std::forward<A>(a);
        }
        auto await_transform(std::shared_ptr<HttpRequest> request);
    };
    using Handle = std::coroutine_handle<promise_type>;

    StepRoutine() = default;
    explicit StepRoutine(Handle h) : m_handle(h) {}
    StepRoutine(StepRoutine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    StepRoutine& operator=(StepRoutine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = o.m_handle;
            o.m_handle = {};
        }
        return *this;
    }
    StepRoutine(const StepRoutine&) = delete;
    ~StepRoutine() {
        if (m_handle) m_handle.destroy();
    }
    /// Hands the coroutine over to its owner; this object becomes empty.
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

private:
    Handle m_handle;
};

/// Suspends the routine and records what it waits for.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(StepRoutine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled time (0 resumes at the next step 5).
inline RoutineAwaiter Wait(double seconds) {
    return RoutineAwaiter{{RoutineWait::Kind::Seconds, seconds, nullptr}};
}
/// Waits for the next frame.
inline RoutineAwaiter NextFrame() {
    return RoutineAwaiter{{RoutineWait::Kind::NextFrame, 0, nullptr}};
}

inline auto StepRoutine::promise_type::await_transform(std::shared_ptr<HttpRequest> request) {
    return RoutineAwaiter{{RoutineWait::Kind::Request, 0, std::move(request)}};
}

}  // namespace ah
