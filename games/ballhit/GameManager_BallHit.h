#pragma once
// The Ball Hit manager: the run's start, the platform chain, the slow-motion boost's time
// changes, the Back key and the game's own panels.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

class GameManager_BallHit : public ah::SceneComponent {
    AH_COMPONENT(GameManager_BallHit)
public:
    /// The scene's manager; set when it is created, never cleared.
    static inline ah::Ref<GameManager_BallHit> Inst;

    /// The boost is running: the player fires boost bullets by itself.
    bool BoostPower = false;
    /// Every platform is an instance of it (root: Platform_Mangamant).
    ah::ObjectTemplate Interception_1_Prefab;
    ah::ObjectTemplate NearMiss_Prefab;
    /// Flash where a boost bullet hits an interception.
    ah::ObjectTemplate IntearRound_Prefab;
    /// Particles where a boost bullet breaks a wall.
    ah::ObjectTemplate WallBlastParticle_Prefab;
    /// Screen flash at the start of the boost and at a death on a wall.
    ah::Ref<ah::SceneObject> BlinkEffact;
    /// The game's own game-over panel.
    ah::Ref<ah::SceneObject> Over_Panel;
    /// The game's home panel; MainPlay_btn hides it.
    ah::Ref<ah::SceneObject> Home_Panel;
    /// Hidden until the gauge is full.
    ah::Ref<ah::Button> BoostPower_Btn;
    /// Interception pictures; CreatePlatform picks one per platform.
    std::vector<ah::Sprite> InterpcenSpritelist;
    /// Particles at the player when the boost starts.
    ah::ObjectTemplate BoostPower_particle;
    /// Gauge units per second while the screen is held.
    float SliderFillSpeed = 0;
    /// The newest platform.
    ah::Ref<ah::SceneObject> CurratPlatform;
    /// The object named "Player", found when the manager starts.
    ah::Ref<ah::SceneObject> Player;

    /// Player picture number, kept in the preference store.
    static int PlayerSpriteNo();
    static void SetPlayerSpriteNo(int value);

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    /// The boost's time changes are process-wide: leaving the scene puts them back.
    void OnRemoved() override;

    /// Activates `obj` after `time` seconds of game time.
    void MyInvoke(float time, ah::Ref<ah::SceneObject> obj);
    void PowerBoostEffact();
    /// Shows "+1" under the main camera; `value` does not change the text.
    void NearMiss(int value);
    void SlowmotionActive();
    void SlowMotionDeactive();
    void ReviveGame();
    /// Builds the next platform 9 units above the last one.
    void CreatePlatform();

    ah::Vec3 NextPlatformPosition() const { return platformpos; }
    int PlatformCounter() const { return platformcounter; }

private:
    ah::StepRoutine InvokeAfter(float time, ah::Ref<ah::SceneObject> obj);

    ah::Vec3 platformpos{0, 1.25f, 0};
    int platformcounter = 0;
    float m_timeScaleAtStart = 1;
    float m_fixedStepAtStart = 0.02f;
};
