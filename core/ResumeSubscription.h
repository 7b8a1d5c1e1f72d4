#pragma once
// A handler on `ResumeGame` of MainGameManager, held by a game component. The hub's instance
// is gone in a game scene, so the subscription is made only through a live instance (a dead
// one would stop the caller's start-up), and it is removed with its holder.
#include <functional>

#include "core/EventList.h"
#include "platform/engine/ref.h"

class MainGameManager;

class ResumeSubscription {
public:
    ResumeSubscription() = default;
    /// A copied component starts unsubscribed: the copy must not remove the original's handler.
    ResumeSubscription(const ResumeSubscription&) {}
    ResumeSubscription& operator=(const ResumeSubscription&) = delete;
    ~ResumeSubscription() { Unsubscribe(); }

    /// Subscribes `handler` (replacing an earlier one) if a MainGameManager instance is alive;
    /// otherwise does nothing and returns false.
    bool Subscribe(std::function<void()> handler);
    /// Removes the handler from the instance it was subscribed on, if that is still alive.
    void Unsubscribe();
    bool Subscribed() const;

private:
    ah::Ref<MainGameManager> m_target;
    EventList<>::Token m_token = 0;
};
