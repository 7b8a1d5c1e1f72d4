/*
 * Remembers both the manager and the token, because a token means something only to the event that
 * issued it.
 */
#include "core/ResumeSubscription.h"

#include "core/MainGameManager.h"

bool ResumeSubscription::Subscribe(std::function<void()> handler) {
    // Dropping the old handler first keeps one per holder, and leaves none if no manager is alive.
    Unsubscribe();
    MainGameManager* manager = MainGameManager::inst.Get();
    if (!manager) return false;
    m_target = manager;
    m_token = manager->ResumeGame.Subscribe(std::move(handler));
    return true;
}

void ResumeSubscription::Unsubscribe() {
    if (MainGameManager* manager = m_target.Get()) manager->ResumeGame.Unsubscribe(m_token);
    m_target = nullptr;
    m_token = 0;
}

bool ResumeSubscription::Subscribed() const {
    const MainGameManager* manager = m_target.Get();
    return manager && manager->ResumeGame.IsSubscribed(m_token);
}
