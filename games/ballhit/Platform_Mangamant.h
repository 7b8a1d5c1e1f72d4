#pragma once
// One platform: its interceptions and the points where the player stands under them.
#include <vector>

#include "platform/engine/engine.h"

class Platform_Mangamant : public ah::SceneComponent {
    AH_COMPONENT(Platform_Mangamant)
public:
    /// Element 0 is the interception that is generated and played.
    std::vector<ah::Ref<ah::SceneObject>> Interceptions;
    /// Where the player stands; element 0 is where the player climbs to.
    std::vector<ah::Ref<ah::SceneObject>> PlayerPosList;

    Platform_Mangamant();

    void OnStarted() override;
    void OnFixedStep() override;

    /// Moves on to the next standing point after a second; the player may not fire meanwhile.
    void PlayerMove();
    void SetPlayerPos();

    ah::Vec3 PlayerPos() const { return playerPos; }
    int StandingIndex() const { return NumberofPlayerPos; }

private:
    bool IndexInside() const {
        return NumberofPlayerPos >= 0 &&
               static_cast<size_t>(NumberofPlayerPos) < PlayerPosList.size();
    }

    ah::Vec3 playerPos;
    int NumberofPlayerPos = 0;
    ah::Ref<ah::SceneObject> Player;
};
