#pragma once
// One piece of the Color Path track (and the start pad): where the next piece goes, its coin,
// its corner marker and obstacle cube, and its removal some seconds after the player has left.
#include <vector>

#include "platform/engine/engine.h"

class PathScript : public ah::SceneComponent {
    AH_COMPONENT(PathScript)
public:
    /// The coin (tagged "Junk"); may be unset.
    ah::ObjectTemplate Coins_prefab;
    /// Where the next piece's origin lies in this piece's frame; x takes the next turn's sign.
    ah::Vec3 size;
    std::vector<ah::Ref<ah::SceneObject>> Coinspos;
    /// This piece's turn: -45, 0 or 45.
    float rot = 0;

    void OnStarted() override;
    void OnFrame() override;

    void StartSetPos();
    void SetCube();
    void DestroyCube();
    /// Removal in 4 seconds of play.
    void DisableObject();

    bool isDestroyed = false;
    float timeForDestroy = 5;

private:
    void CreateCoin(ah::Vec3 at);
    void Remove();

    ah::Vec2 positive{0.1f, 0.297f};
    ah::Vec2 nagative{-0.009f, 0.07f};
    float anglePositive = -45;
    float angleNagative = 180;
};
