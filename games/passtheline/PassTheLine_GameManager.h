#pragma once
// The Pass The Line manager: lays the obstacles up the centre line (circles of random colours
// and lines between them), places coins beside them, keeps the score and the snake's climb
// speed, and starts the run on a lower-half tap. The run waits in Pause.
#include <vector>

#include "core/ResumeSubscription.h"
#include "core/RunStartFrame.h"
#include "platform/engine/engine.h"
#include "platform/math/color.h"
#include "platform/ui/text.h"

class PassTheLine_GameManager : public ah::SceneComponent {
    AH_COMPONENT(PassTheLine_GameManager)
public:
    /// The scene's manager; never cleared.
    static inline ah::Ref<PassTheLine_GameManager> inst;

    /// Circles passed.
    int ScoreCounter = 0;
    /// Easing factor per second of the snake's sideways move.
    float SnackSideMoveSpeed = 0;
    /// Cruising climb speed, units per second.
    float SnackSpeedMoveUp = 0;
    float SnackSpeedMoveUpCurrunt = 0;
    /// Camera tilt in degrees; its sign flips at every side change.
    int CamaraAngle = 0;
    /// Holds the camera's goal rotation.
    ah::Ref<ah::SceneObject> CamaratargetObj;
    ah::Ref<ah::Text> Score_text;
    ah::Ref<ah::SceneObject> TapToStartMessage;
    /// Circle: a sprite and a solid shape, tagged "Round".
    ah::ObjectTemplate RoundPrafab;
    /// Line: a sizeable sprite, a capsule, tag "SafeBlock", an animator with "LineAnim".
    ah::ObjectTemplate LinePrafabs;
    /// Coin: tag "Junk", a trigger, an animator with "StarCollactAnim".
    ah::ObjectTemplate StarPrafabs;
    std::vector<ah::Color> RoundColors;
    ah::Ref<ah::SceneObject> Over_Panel;
    /// While shown, a tap does not start the run.
    ah::Ref<ah::SceneObject> Puase_Panel;
    /// The press that started the run changes no side.
    RunStartFrame startFrame;

    PassTheLine_GameManager();

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

    /// Places the next obstacle at the top.
    void GanarateBlock();
    /// Gives the snake a random palette colour (possibly the one it had).
    void SetSnackColort();
    void StarGanarate(ah::Vec2 pos);
    void AddScore(int point);
    void ResumeGameNow();
    void Opan_Over_Panel();

    /// The snake's side changed: tilt the camera the other way.
    void FlipCamera();

private:
    void RoundGanarat();
    void LineGanarate();
    void CreateStar(float pos);
    ah::Color RandomColour() const;

    float LastPos = 0;
    float LastIncreseValue = 0;
    bool LastCreatedRound = false;
    ResumeSubscription m_resume;
};
