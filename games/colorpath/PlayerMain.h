#pragma once
// The Color Path runner: moves along its heading by itself, turns onto the next piece at each
// tap (a tap right at the corner adds to the PERFECT streak), jumps over gaps, picks up coins,
// and ends the run when it leaves the track or lands in a gap.
#include <vector>

#include "platform/engine/engine.h"

class PathCreater;
class ChangeColorScript;

class PlayerMain : public ah::SceneComponent {
    AH_COMPONENT(PlayerMain)
public:
    PlayerMain() { Schedulable("JumpFall", &PlayerMain::JumpFall); }
    static inline ah::Ref<PlayerMain> instance;

    float moveSpeed = 2;
    /// The child of `trans` that the next tap aims at.
    int index = 2;
    ah::Ref<ah::SceneObject> trans;
    ah::Ref<ah::SceneObject> currentObj;
    ah::Ref<ah::SceneObject> cameraParent;
    int perfectscore = 0;
    bool isTap = false;

    /// Squared distance from a corner within which a tap is perfect.
    static constexpr float kPerfect = 0.15f;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnFixedStep() override;
    void OnOverlapBegin(ah::SceneObject& other) override;
    void OnOverlapEnd(ah::SceneObject& other) override;

    void Init();
    void ResetObject();
    void JumpFall();
    /// A piece before `childIndex`'s place left the track container.
    void PieceRemovedAt(int childIndex);

    bool IsJumping() const { return isjumped; }

private:
    void Tap();
    void StartTap();
    void Jump();
    void EndRun();
    void SetCollision(bool on);

    bool isjumped = false;
    bool istriggerfinish = false;
    ah::Ref<PathCreater> _pathcreator;
    int colorcount = 3;
    int currentcolorcount = 0;
    ah::Ref<ChangeColorScript> colorscript;
    std::vector<ah::Ref<ah::SceneObject>> destroyObjs;
};
