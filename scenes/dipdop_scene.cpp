// Dip Dop (build index 5): a ball rolling right over a row of safe and unsafe blocks laid edge
// to edge; a tap on the lower half dips it onto the next safe block. The camera keeps the
// ball's x; the remover rides behind it and a floor below catches a ball that falls through.
#include <string>

#include "games/dipdop/BlockController.h"
#include "games/dipdop/CameraMoving.h"
#include "games/dipdop/Destroyer.h"
#include "games/dipdop/DipDop_BallManagment.h"
#include "games/dipdop/DipDop_GameManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"
#include "screens/RunResult.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place. The view is 8 units high (orthographic size 4);
// the row lies at y -1.5. A safe block is 0.3 x its size wide, an unsafe one 0.1 x.
namespace tune {
constexpr float kViewHalfHeight = 4;
constexpr float kMinBlockSize = 4;  // safe 1.2 .. 2.1 units wide at first
constexpr float kMaxBlockSize = 7;  // unsafe 0.4 .. 1.4
constexpr float kBallSpeed = 2.2f;  // units per second, +0.2 every kSpeedUpTime
constexpr float kSpeedUpTime = 6;
constexpr float kBallRadius = 0.18f;
constexpr float kBallStartX = -1;
constexpr Vec2 kRemoverOffset{-4.2f, -1.5f};  // behind the view's left edge, level with the row
constexpr float kFloorY = -3.4f;              // below the row, still in view
}  // namespace tune

enum Layer {
    kBallLayer = 8,
    kBlockLayer = 9,
    kStarLayer = 10,
    kRemoverLayer = 11,
    kFloorLayer = 12
};

void SetUpLayers() {
    IsolateLayers({kBallLayer, kBlockLayer, kStarLayer, kRemoverLayer, kFloorLayer});
    for (int b : {kBlockLayer, kStarLayer, kFloorLayer})
        Physics2D::SetLayerCollision(kBallLayer, b, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kBlockLayer, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kStarLayer, true);
}

// A block: the root carries the animator and the BlockController; child 0 the picture and the
// capsule, which the manager sizes.
ObjectTemplate BlockTemplate(const std::string& name, bool safe) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        auto* block = root.AddComponent<BlockController>();
        block->DesableBlockColor = Color::Rgb8(92, 98, 120);
        SceneObject* picture = CreateObject(name + "Picture", &root);
        picture->SetLayer(kBlockLayer);
        if (safe) picture->SetTag("SafeBlock");
        Sprite2D(picture, "rounded_box",
                 safe ? Color::Rgb8(90, 220, 160) : Color::Rgb8(235, 60, 80), {1, 1}, safe ? 5 : 4);
        auto* shape = picture->AddComponent<CapsuleCollider2D>();
        shape->vertical = false;
        auto* anim = root.AddComponent<Animator>();
        // Squashed by the landing, then back.
        anim->AddState("safeBlock", AnimationClip{"safeBlock",
                                                  0.3f,
                                                  false,
                                                  {{name + "Picture",
                                                    TrackProperty::ScaleY,
                                                    {{0, 0.3f}, {0.08f, 0.2f}, {0.3f, 0.3f}}}},
                                                  {}});
    });
}

// A star above the row; its trigger child is the coin.
ObjectTemplate StarTemplate() {
    return ObjectTemplate("Star", [](SceneObject& root) {
        SceneObject* area = CreateObject("StarArea", &root);
        area->SetTag("Junk");
        area->SetLayer(kStarLayer);
        auto* trigger = area->AddComponent<CircleCollider2D>();
        trigger->radius = 0.22f;
        trigger->isTrigger = true;
        Sprite2D(area, "star", Color::Rgb8(255, 210, 60), {0.42f, 0.42f}, 8);
        auto* anim = root.AddComponent<Animator>();
        anim->AddState("Spin", SpinClip("Spin", "StarArea", 1.2f));
        anim->AddState("StarCallactionAnim", PickUpClip("StarCallactionAnim", "StarArea"));
        anim->defaultState = "Spin";
    });
}

ObjectTemplate HitEffectTemplate() {
    return ObjectTemplate("BallCallEffect", [](SceneObject& root) {
        auto* burst = root.AddComponent<ParticleBurst>();
        burst->count = 18;
        burst->speed = 2.4f;
        burst->lifetime = 0.5f;
        burst->size = 0.1f;
        burst->gravity = 3;
        burst->sortingOrder = 12;
    });
}

void Ball() {
    SceneObject* ball = CreateObject("Ball");
    ball->SetTag("Ball");
    ball->SetLayer(kBallLayer);
    // Its first fall at the starting speed ends on the middle of the first block.
    ball->SetPosition({tune::kBallStartX, 0, 0});
    auto* body = ball->AddComponent<Body2D>();
    body->type = BodyType::Static;  // frozen until the first tap
    body->fixedRotation = true;
    body->bullet = true;
    auto* shape = ball->AddComponent<CircleCollider2D>();
    shape->radius = tune::kBallRadius;
    shape->friction = 0;
    // A dip lands hard and springs back high: long unsafe stretches are cleared that way.
    shape->bounciness = 0.3f;
    Sprite2D(ball, "circle", Color::Rgb8(255, 255, 255),
             {tune::kBallRadius * 2, tune::kBallRadius * 2}, 10);
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->width = tune::kBallRadius * 1.4f;
    trail->startColor = Color::Rgb8(255, 255, 255, 150);
    trail->sortingOrder = 9;
    ball->AddComponent<DipDop_BallManagment>()->BallCallEffect = HitEffectTemplate();
}

}  // namespace

void BuildDipDop() {
    SetUpLayers();

    Camera* camera = MainCamera(tune::kViewHalfHeight, Color::Rgb8(24, 26, 52));
    SceneObject* cam = &camera->Object();
    cam->AddComponent<CameraMoving>();
    auto* shake = cam->AddComponent<Animator>();
    shake->AddState(
        "OutAnim",
        AnimationClip{"OutAnim",
                      0.4f,
                      false,
                      {{"",
                        TrackProperty::RotationZ,
                        {{0, 0}, {0.05f, 3}, {0.15f, -3}, {0.25f, 2}, {0.33f, -1}, {0.4f, 0}}}},
                      {}});
    // Catches a ball that slips below the row: touching it ends the run like any other touch.
    SceneObject* floor = CreateObject("Floor", cam);
    floor->SetLayer(kFloorLayer);
    floor->SetLocalPosition({0, tune::kFloorY, 10});
    floor->AddComponent<Body2D>()->type = BodyType::Kinematic;
    floor->AddComponent<BoxCollider2D>()->size = {20, 0.4f};

    RunCoinComponents();
    CreateObject("Blocks");
    Ball();

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    SceneObject* score =
        UiText(canvas.hud, "Score_txt", {0, 700}, {800, 120}, "Score = 0", 80, look::kText);
    UiAnchorTop(score);
    // The run-over panel ranks the run by its score, not its coins.
    canvas.runResult->Score = [] {
        const DipDop_GameManager* manager = DipDop_GameManager::inst.Get();
        return manager ? manager->ScoreCounter : 0;
    };
    SceneObject* tap = UiPanel(canvas.hud, "TapToStart", {0, 0}, {1, 1}, Color::Clear());
    UiImage(tap, "TapToStartCard", {0, 330}, {860, 300},
            Sprite{"rounded_box", look::kPanelDim, ""});
    UiText(tap, "TapToStartText", {0, 380}, {820, 130}, "Tap to start", 92, look::kText);
    UiText(tap, "DipHintText", {0, 260}, {820, 80}, "Tap the lower half to dip", 50, look::kAccent);

    SceneObject* managerObj = CreateObject("GameManager");
    auto* manager = managerObj->AddComponent<DipDop_GameManager>();
    manager->Score_txt = score->GetComponent<Text>();
    manager->TapToStartMessage = tap;
    manager->TapToStart_btn = tap;
    manager->SafeBlockPrefab = BlockTemplate("SafeBlock", true);
    manager->unsafeBlockPrefab = BlockTemplate("UnsafeBlock", false);
    manager->StarPrefab = StarTemplate();
    manager->MinBlockSize = tune::kMinBlockSize;
    manager->MaxBlockSize = tune::kMaxBlockSize;
    manager->BallSpeed = tune::kBallSpeed;
    manager->SpeedUpTime = tune::kSpeedUpTime;
    manager->BlockColor = {Color::Rgb8(90, 220, 160), Color::Rgb8(110, 190, 255),
                           Color::Rgb8(255, 200, 90), Color::Rgb8(200, 140, 255)};

    CameraRiddenRemover<Destroyer>("Destroyer", kRemoverLayer, {0.3f, 4}, tune::kRemoverOffset);
}

}  // namespace scenes
