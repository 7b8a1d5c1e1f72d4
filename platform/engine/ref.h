#pragma once
// Weak handles to engine objects. A Ref answers whether its target is still alive; once the
// target is removed every Ref to it reads as dead. Nothing keeps a raw pointer across frames.
#include <memory>
#include <stdexcept>
#include <string>

namespace ah {

/// Shared by an object and every handle to it; flips to dead when the object is removed.
struct LiveToken {
    bool alive = true;
};

/// Thrown (and logged) when a dead handle is dereferenced: a programming error, never UB. The
/// engine catches it at the hook that made it, so one faulty component cannot stop the frame.
class DeadReference : public std::logic_error {
public:
    explicit DeadReference(const std::string& what) : std::logic_error(what) {}
};

/// Reports a dead dereference to the log and throws DeadReference.
[[noreturn]] void ThrowDeadReference(const char* typeName);

/// Anything a Ref can point at exposes its token.
class Live {
public:
    Live() : m_token(std::make_shared<LiveToken>()) {}
    Live(const Live&) : m_token(std::make_shared<LiveToken>()) {}
    Live& operator=(const Live&) { return *this; }
    virtual ~Live() { m_token->alive = false; }
    const std::shared_ptr<LiveToken>& Token() const { return m_token; }
    bool IsAlive() const { return m_token->alive; }

protected:
    void MarkDead() { m_token->alive = false; }

private:
    std::shared_ptr<LiveToken> m_token;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target) {
        if (target) m_token = target->Token();
    }
    template <class U>
    Ref(const Ref<U>& other) : m_ptr(other.Get()) {
        if (m_ptr) m_token = m_ptr->Token();
    }

    /// True while the target exists and has not been removed.
    bool IsAlive() const { return m_ptr && m_token && m_token->alive; }
    explicit operator bool() const { return IsAlive(); }
    /// The target, or nullptr when dead. Never logs.
    T* Get() const { return IsAlive() ? m_ptr : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        m_ptr = nullptr;
        m_token.reset();
    }

private:
    T* Checked() const {
        if (!IsAlive()) ThrowDeadReference(typeid(T).name());
        return m_ptr;
    }
    T* m_ptr = nullptr;
    std::shared_ptr<LiveToken> m_token;
};

}  // namespace ah
