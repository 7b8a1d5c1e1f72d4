/*
 * Runs the Ball Hit scene. Creation sets the mode and saves the time settings, the start builds
 * the first platform, and each frame polls the Back key and the first press. The platforms form a
 * chain upwards: platformpos holds the place of the next one, and each CreatePlatform call
 * advances it, records the new platform in CurratPlatform and draws its counter, picture and walls
 * at random.
 */
#include "games/ballhit/GameManager_BallHit.h"

#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "games/ballhit/Interception_Controller.h"
#include "games/ballhit/Platform_Mangamant.h"
#include "games/ballhit/Rotation.h"
#include "platform/device/app_services.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/store/preference_store.h"
#include "platform/ui/text.h"

namespace {

constexpr float kPlatformStep = 9;
constexpr int kGiftEvery = 3;
constexpr int kGiftThreshold = 10;
constexpr float kSlowTimeScale = 0.5f;
constexpr float kSlowStepBase = 0.02f;
constexpr float kNormalFixedStep = 0.0167f;

// A drawn wall speed raised in magnitude to at least 30; the kinds differ only for 0.
float WallSpeed(int kind, int g) {
    // Examples: 12 becomes 30, -12 becomes -30 and 75 stays 75. A draw of 0 gives 30 for kind 1
    // and -30 for kind 0, so a wall never stands still.
    if (kind == 1) {
        if (g >= 0 && g <= 29) return 30;
        if (g >= -30 && g <= -1) return -30;
    } else {
        if (g >= 1 && g <= 29) return 30;
        if (g >= -29 && g <= 0) return -30;
    }
    return static_cast<float>(g);
}

}  // namespace

int GameManager_BallHit::PlayerSpriteNo() {
    return ah::PreferenceStore::GetInt(PrefKeys::PlayerSpriteNo, 0);
}

void GameManager_BallHit::SetPlayerSpriteNo(int value) {
    ah::PreferenceStore::SetInt(PrefKeys::PlayerSpriteNo, value);
}

void GameManager_BallHit::OnCreated() {
    Inst = this;
    // The mode is static and outlives a scene load, so each new scene has to set it back.
    MainGameManager::gameMode = GameMode::Start;
    // Saved here so that OnRemoved can put back the values the scene began with.
    m_timeScaleAtStart = ah::Time::TimeScale();
    m_fixedStepAtStart = ah::Time::FixedDeltaTime();
}

void GameManager_BallHit::OnStarted() {
    Player = ah::Find("Player");
    CreatePlatform();
}

void GameManager_BallHit::OnFrame() {
    if (ah::Input::BackPressed()) {
        // Back quits from the home panel; anywhere else it reloads the current scene.
        if (Home_Panel && Home_Panel->ActiveSelf()) {
            ah::AppServices::Quit();
        } else {
            ah::Engine& engine = ah::Engine::Get();
            engine.LoadScene(engine.ActiveSceneIndex());
        }
    }
    if (ah::Input::PointerDown() && MainGameManager::gameMode == GameMode::Start)
        MainGameManager::gameMode = GameMode::Play;
    // Checked on every frame, so bullets left over when play ends are removed and the boost flag
    // cannot carry over into the next run.
    if (MainGameManager::gameMode != GameMode::Play) {
        BoostPower = false;
        for (ah::SceneObject* bullet : ah::Engine::Get().FindAllWithTag("Bullet"))
            ah::Destroy(bullet);
    }
}

void GameManager_BallHit::OnRemoved() {
    // Otherwise a boost cut short by leaving the scene would slow down the next scene too.
    ah::Time::SetTimeScale(m_timeScaleAtStart);
    ah::Time::SetFixedDeltaTime(m_fixedStepAtStart);
}

void GameManager_BallHit::MyInvoke(float time, ah::Ref<ah::SceneObject> obj) {
    StartRoutine(InvokeAfter(time, std::move(obj)));
}

// Both parameters are taken by value, so they stay valid in the coroutine across the wait. An
// object destroyed meanwhile is skipped by the test below.
ah::StepRoutine GameManager_BallHit::InvokeAfter(float time, ah::Ref<ah::SceneObject> obj) {
    co_await ah::Wait(time);
    if (obj) obj->SetActive(true);
}

void GameManager_BallHit::PowerBoostEffact() {
    ah::SceneObject* player = ah::Find("Player");
    if (!player || !BoostPower_particle.IsSet()) return;
    // The particle object is removed after 5 seconds.
    ah::Destroy(ah::Instantiate(BoostPower_particle, player->Position(), ah::Quat::Identity()), 5);
}

void GameManager_BallHit::NearMiss(int /*value*/) {
    ah::Camera* camera = ah::Camera::Main();
    if (!camera || !NearMiss_Prefab.IsSet()) return;
    ah::SceneObject& cam = camera->Object();
    // Takes x and y from the camera but z 0, the depth at which platforms are built; the camera is
    // also the label's parent.
    const ah::Vec3 at{cam.Position().x, cam.Position().y, 0};
    ah::SceneObject* label = ah::Instantiate(NearMiss_Prefab, at, ah::Quat::Identity(), &cam);
    if (ah::SceneObject* child = label->Child(1))
        if (auto* text = child->GetComponent<ah::Text>()) text->SetText("+" + std::to_string(1));
}

void GameManager_BallHit::SlowmotionActive() {
    ah::Time::SetTimeScale(kSlowTimeScale);
    // The fixed step shrinks along with the time scale: 0.5 * 0.02 = 0.01. The scale must
    // therefore be set first.
    ah::Time::SetFixedDeltaTime(ah::Time::TimeScale() * kSlowStepBase);
}

void GameManager_BallHit::SlowMotionDeactive() {
    ah::Log::Info("SlowMotionDeactive()");
    // Returns to fixed values, a scale of 1 and a step of 0.0167, not to those saved in OnCreated.
    ah::Time::SetTimeScale(1);
    ah::Time::SetFixedDeltaTime(kNormalFixedStep);
}

void GameManager_BallHit::ReviveGame() {
    if (Over_Panel) Over_Panel->SetActive(false);
    // Back to Start, not Play: the run goes on only with the next press. The platform chain is
    // left as it is.
    MainGameManager::gameMode = GameMode::Start;
    if (Player) Player->SetActive(true);
}

void GameManager_BallHit::CreatePlatform() {
    ah::SceneObject* platform =
        ah::Instantiate(Interception_1_Prefab, platformpos, ah::Quat::Identity());
    CurratPlatform = platform;
    // Platforms stand at y 1.25, 10.25, 19.25 and so on. The position advances before the template
    // is checked, so a failed setup still uses up its place.
    platformpos += ah::Vec3{0, kPlatformStep, 0};

    auto* manager = platform->GetComponent<Platform_Mangamant>();
    Interception_Controller* interception = nullptr;
    // Only the first interception of the platform is set up here.
    if (manager && !manager->Interceptions.empty() && manager->Interceptions[0])
        interception = manager->Interceptions[0]->GetComponent<Interception_Controller>();
    if (!interception) {
        ah::Log::Error("The Ball Hit platform template has no interception");
        return;
    }
    // The upper bound is exclusive, so the counter starts at 10 to 49.
    interception->InterceptionCounter = ah::Random::Range(10, 50);

    const int k = ah::Random::Range(0, static_cast<int>(InterpcenSpritelist.size()));
    if (ah::SceneObject* picture = interception->Object().Child(0))
        if (auto* sprite = picture->GetComponent<ah::SpriteRenderer>()) {
            // An empty list has no picture to index, so the template's shape stays; the red tint
            // applies either way.
            if (!InterpcenSpritelist.empty()) sprite->shape = InterpcenSpritelist[k].shape;
            sprite->color = ah::Color::Red();
        }

    int made = 0;
    int n = ah::Random::Range(3, 6);
    // Each pass turns on one randomly drawn wall. The same wall can come up twice, in which case
    // the later speed replaces the earlier one and fewer walls turn than there were passes.
    while (made < n) {
        const int kind = ah::Random::Range(0, 2);
        const int wallNo = ah::Random::Range(0, 7);
        const int g = ah::Random::Range(-100, 100);
        const auto& walls = kind == 0 ? interception->Walls_1 : interception->Walls_2;
        if (static_cast<size_t>(wallNo) < walls.size() && walls[wallNo]) {
            walls[wallNo]->SetActive(true);
            if (auto* rotation = walls[wallNo]->GetComponent<Rotation>())
                rotation->speed = WallSpeed(kind, g);
        } else {
            ah::Log::Error("The Ball Hit interception has fewer than 7 walls of a kind");
        }
        // Counted even when the wall is missing, so the loop ends with incomplete wall lists too.
        ++made;
        // The limit is drawn anew after each pass, from 3 to 5. After the third pass a 3 stops the
        // loop while a 4 or 5 continues it; the fifth pass is the last.
        n = ah::Random::Range(3, 6);
    }

    // The counter goes 1, 2, 0, so the third, sixth and ninth platforms get isItLast and the
    // threshold of 10. A platform without an interception returned earlier and is not counted.
    platformcounter += 1;
    if (platformcounter >= kGiftEvery) {
        platformcounter = 0;
        interception->isItLast = true;
        interception->HowMuchNumberSfterGivenGift = kGiftThreshold;
    } else {
        interception->isItLast = false;
    }
}
