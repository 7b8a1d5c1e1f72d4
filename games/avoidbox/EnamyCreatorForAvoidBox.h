#pragma once
// The Avoid Box spawner above the view: in play it drops a box or a coin every
// 10 / EnamyGanarateRate seconds; from the starting tap on, boxes fall faster and come more often.
#include <optional>
#include <vector>

#include "core/GameMode.h"
#include "platform/engine/engine.h"

class EnamyCreatorForAvoidBox : public ah::SceneComponent {
    AH_COMPONENT(EnamyCreatorForAvoidBox)
public:
    /// Range of the spawn x.
    float Max = 0;
    float Min = 0;
    /// The box kinds: tag "Enamy", with a MoveDowun, an AvoidBoxEnamyController and a 2D body.
    std::vector<ah::ObjectTemplate> Enamy_prefab;
    /// The coin: tag "Junk", a trigger area, a MoveDowun, an AvoidBoxCoinsController, a 2D body.
    ah::ObjectTemplate Coin_prefab;
    /// One object every 10 / rate seconds.
    float EnamyGanarateRate = 1;
    /// A draw d in 0..9 gives a coin when d <= this value.
    float CoinsGanarateRate = 0;

    EnamyCreatorForAvoidBox();
    void OnFrame() override;
    /// Every 2 seconds from 2 seconds after the first tap, in every mode.
    void IncreseHardess();

    float FallSpeed() const { return Speed; }
    float SecondsSinceSpawn() const { return TimeCounter; }

private:
    void GanarteEnamy();
    void GanarteCoin();

    float TimeCounter = 0;
    float Speed = 3;
    // The mode at the end of this component's previous frame: it tells the starting tap apart
    // even if the player's frame hook has already switched to Play.
    std::optional<GameMode> m_previousMode;
};
