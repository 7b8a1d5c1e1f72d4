#pragma once
// The Dip Dop manager: lays the row of blocks (safe and unsafe in turn, edge to edge), scores,
// starts the run on a tap in the lower half and speeds the ball up as the run goes on.
#include <vector>

#include "core/ResumeSubscription.h"
#include "core/RunStartFrame.h"
#include "platform/engine/engine.h"
#include "platform/math/color.h"
#include "platform/ui/text.h"

class DipDop_GameManager : public ah::SceneComponent {
    AH_COMPONENT(DipDop_GameManager)
public:
    /// The scene's manager; never cleared.
    static inline ah::Ref<DipDop_GameManager> inst;

    int ScoreCounter = 0;
    ah::Ref<ah::SceneObject> TapToStartMessage;
    /// A root with an animator and a BlockController; child 0 has the sprite and the capsule.
    ah::ObjectTemplate SafeBlockPrefab, unsafeBlockPrefab;
    /// A star whose trigger child is tagged "Junk".
    ah::ObjectTemplate StarPrefab;
    ah::Ref<ah::Text> Score_txt;
    float MinBlockSize = 0, MaxBlockSize = 0;
    /// Units per second to the right.
    float BallSpeed = 0;
    float SpeedUpTime = 0;
    std::vector<ah::Color> BlockColor;
    ah::Ref<ah::SceneObject> TapToStart_btn;
    ah::Ref<ah::SceneObject> Over_Panel;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

    void BlockGanreator();
    void StarGanarator(ah::Vec3 pos);
    void AddScore(int s);
    void AddStar(int) {}
    void ResumeGameNaw();

    /// The run began on this frame's press, which therefore pushes nothing.
    RunStartFrame startFrame;

private:
    bool Issafe = true;
    float LastimgWidght = 0;
    float Lastpos = 0;
    float TimeCounter = 0;
    ResumeSubscription m_resume;
};
