#pragma once
// The Car Racing spawner: places the player's car, and from the first tap runs three chains of
// scheduled calls: coins every 1 to 4 seconds, enemy cars every EnamyRate to 2 x EnamyRate
// seconds, and an enemy interval that shrinks by 0.02 every half second down to about 0.38.
// A chain goes on only in play; one that came due during a pause goes on when play resumes.
#include <vector>

#include "platform/engine/engine.h"

class CarAndCoinGanaratore : public ah::SceneComponent {
    AH_COMPONENT(CarAndCoinGanaratore)
public:
    /// Spawn points; each spawn reads the chosen point's current position.
    std::vector<ah::Ref<ah::SceneObject>> SpownPos;
    /// Where the player's car is placed.
    ah::Ref<ah::SceneObject> PlayerStartPos;
    /// Enemy car kinds: tag "Enamy", a solid collision body and a Move.
    std::vector<ah::ObjectTemplate> Enamy_prefabs;
    /// Player car kinds, each with a CarRacing_PlayerController.
    std::vector<ah::ObjectTemplate> Plater_prefabs;
    /// The coin: tag "Junk", a trigger area, an animator with the bool parameter "Call".
    ah::ObjectTemplate Coin_prefab;

    CarAndCoinGanaratore();
    // A copy starts unsubscribed, with the chains not started.
    CarAndCoinGanaratore(const CarAndCoinGanaratore& o);

    void OnStarted() override;
    void OnFrame() override;
    void OnRemoved() override;

    /// The shortest enemy interval now, in seconds.
    float EnamyRateNow() const { return EnamyRate; }

    static constexpr float kEnamySpeed = 1;

private:
    void GanartePlater();
    void GanarteEnamy();
    void GanarteCoin();
    void DecreseEnamyRate();

    void ScheduleEnamy();
    void ScheduleCoin();
    void ScheduleRate();
    // A spawn point's current position, or false when the scene gave none that is alive.
    bool RandomSpawnPosition(ah::Vec3& out) const;

    float EnamyRate = 1;
    std::vector<uint64_t> m_startTokens;
    // Chains whose link came due during a pause and was therefore not rescheduled.
    bool m_enamyChainEnded = false;
    bool m_coinChainEnded = false;
    bool m_rateChainEnded = false;
};
