#pragma once
// A small event: handlers subscribe and get a token back, so a component can later remove
// exactly its own handler.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class EventList {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    /// Adds a handler; the token (never 0) removes it again.
    Token Subscribe(Handler handler) {
        Token token = ++m_lastToken;
        m_handlers.emplace_back(token, std::move(handler));
        return token;
    }
    /// Removes the handler of `token`; unknown tokens (and 0) are ignored.
    void Unsubscribe(Token token) {
        std::erase_if(m_handlers, [token](const auto& h) { return h.first == token; });
    }
    /// Calls every handler subscribed now, oldest first. A handler removed by an earlier one
    /// during the same raise is skipped; one added during it waits for the next raise.
    void Raise(Args... args) {
        auto snapshot = m_handlers;
        for (auto& [token, handler] : snapshot)
            if (IsSubscribed(token) && handler) handler(args...);
    }
    bool IsSubscribed(Token token) const {
        return std::any_of(m_handlers.begin(), m_handlers.end(),
                           [token](const auto& h) { return h.first == token; });
    }
    size_t Count() const { return m_handlers.size(); }
    void Clear() { m_handlers.clear(); }

private:
    std::vector<std::pair<Token, Handler>> m_handlers;
    Token m_lastToken = 0;
};
