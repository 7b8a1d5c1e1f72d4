// Pass The Line (build index 7): a snake climbing on one of two sides, x -1.5 or 1.5, across a
// centre line of circles and lines. The camera climbs with it and tilts at every side change;
// the remover rides below the view.
#include <string>

#include "games/passtheline/PassTheLine_CameraMovment.h"
#include "games/passtheline/PassTheLine_Destroyer.h"
#include "games/passtheline/PassTheLine_GameManager.h"
#include "games/passtheline/SnackController.h"
#include "games/passtheline/SnackPointManage.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/moved_body2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"
#include "screens/RunResult.h"
#include "screens/UiManager.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place. The view is 10 units high (orthographic size 5).
// A line's template is scaled by 0.15, so a width-w line stands 0.15 w tall on the centre line.
namespace tune {
// Given to the camera as its orthographic size. The remover's offset has to stay beyond it.
constexpr float kViewHalfHeight = 5;
constexpr float kClimbSpeed = 2.6f;  // units per second
constexpr float kSideSpeed = 7;      // easing factor per second
// Whole degrees, used for the camera, its target and the manager alike, so that all three start
// from the same tilt.
constexpr int kCameraAngle = 5;      // degrees
constexpr float kCameraTurn = 4;
constexpr float kSnakeStartY = -2.5f;
constexpr float kHeadRadius = 0.2f;
// Each point is 6% of the head's width smaller than the one before, so 16 is the highest count
// that still gives a positive size.
constexpr int kBodyPoints = 9;
constexpr float kBodyFollow = 22;
constexpr float kCircleRadius = 0.3f;
constexpr float kLineScale = 0.15f;
constexpr float kCoinRadius = 0.22f;
// Measured from the camera's centre. The remover's box is 0.5 high, so its top edge lies at -6.25,
// which is 1.25 under the lower edge of an untilted view.
constexpr Vec2 kRemoverOffset{0, -6.5f};  // below the view
}  // namespace tune

// Physics layer numbers. Each template and the head set their own layer, and SetUpLayers decides
// which of them meet.
enum Layer { kSnakeLayer = 8, kObstacleLayer = 9, kCoinLayer = 10, kRemoverLayer = 11 };

// After the isolation, the snake is opened to obstacles, coins and the remover, and the remover to
// obstacles and coins. No call opens obstacles to coins, so the two can overlap without contact. A
// new kind of object needs its layer added to the list and its pairs opened here.
void SetUpLayers() {
    IsolateLayers({kSnakeLayer, kObstacleLayer, kCoinLayer, kRemoverLayer});
    for (int b : {kObstacleLayer, kCoinLayer, kRemoverLayer})
        Physics2D::SetLayerCollision(kSnakeLayer, b, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kObstacleLayer, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kCoinLayer, true);
}

// The circle's collider and picture share kCircleRadius, so contact happens where the edge is
// seen. The picture is white; the palette goes to the manager in BuildPassTheLine.
ObjectTemplate RoundTemplate() {
    return ObjectTemplate("Round", [](SceneObject& root) {
        root.SetTag("Round");
        root.SetLayer(kObstacleLayer);
        root.AddComponent<CircleCollider2D>()->radius = tune::kCircleRadius;
        Sprite2D(&root, "circle", Color::White(),
                 {tune::kCircleRadius * 2, tune::kCircleRadius * 2}, 5);
    });
}

// Upright on the centre line: the template lies along x and is turned a quarter.
ObjectTemplate LineTemplate() {
    return ObjectTemplate("Line", [](SceneObject& root) {
        root.SetTag("SafeBlock");
        root.SetLayer(kObstacleLayer);
        // The quarter turn makes local x the upright direction. The 5 by 1 picture at scale 0.15
        // therefore stands 0.75 tall and 0.15 thick.
        root.SetLocalEulerAngles({0, 0, 90});
        root.SetLocalScale({tune::kLineScale, tune::kLineScale, 1});
        // The capsule's long axis is given before the turn, so it has to be horizontal here to end
        // up upright like the picture.
        root.AddComponent<CapsuleCollider2D>()->vertical = false;
        Sprite2D(&root, "capsule", Color::Rgb8(225, 230, 245), {5, 1}, 4);
        auto* anim = root.AddComponent<Animator>();
        // Local y points sideways after the turn, so the pulse thickens the line and leaves its
        // height alone. The keys are full scale values, not factors: 0.15 rises to 0.27 at 0.1 s
        // and returns to 0.15. They have to start and end at kLineScale, or the line would jump in
        // size.
        anim->AddState("LineAnim", AnimationClip{"LineAnim",
                                                 0.3f,
                                                 false,
                                                 {{"",
                                                   TrackProperty::ScaleY,
                                                   {{0, tune::kLineScale},
                                                    {0.1f, tune::kLineScale * 1.8f},
                                                    {0.3f, tune::kLineScale}}}},
                                                 {}});
        // Starts switched off, so a freshly placed line does not pulse until its animator is
        // enabled.
        anim->SetEnabled(false);
    });
}

// The coin's collider is a trigger, so the snake passes through it and is not pushed aside.
ObjectTemplate CoinTemplate() {
    return ObjectTemplate("Coin", [](SceneObject& root) {
        root.SetTag("Junk");
        root.SetLayer(kCoinLayer);
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kCoinRadius;
        trigger->isTrigger = true;
        // The picture is a child so that the pick-up clip can animate it apart from the root,
        // which keeps the collider. Its name has to match the one given to PickUpClip below.
        SceneObject* picture = CreateObject("CoinPicture", &root);
        Sprite2D(picture, "star", Color::Rgb8(255, 210, 60),
                 {tune::kCoinRadius * 2.2f, tune::kCoinRadius * 2.2f}, 6);
        auto* anim = root.AddComponent<Animator>();
        anim->AddState("StarCollactAnim", PickUpClip("StarCollactAnim", "CoinPicture"));
    });
}

// Sorting order 12 puts the burst in front of the head at 10. At 2.8 units per second for 0.6 s, a
// particle that keeps its speed travels about 1.7 units.
ObjectTemplate BlastTemplate() {
    return ObjectTemplate("RoundBlast", [](SceneObject& root) {
        auto* burst = root.AddComponent<ParticleBurst>();
        burst->count = 24;
        burst->speed = 2.8f;
        burst->lifetime = 0.6f;
        burst->size = 0.12f;
        burst->startColor = Color::White();
        burst->sortingOrder = 12;
    });
}

// Builds the head and then a chain of points, each following the one created before it. The points
// carry no collider and no layer of their own, so contacts are decided by the head alone.
void Snake() {
    SceneObject* head = CreateObject("SnackHead");
    head->SetTag("Snack");
    head->SetLayer(kSnakeLayer);
    // Starts on the right-hand side, x 1.5, one of the two positions the snake can hold.
    head->SetPosition({1.5f, tune::kSnakeStartY, 0});
    head->AddComponent<MovedBody2D>();
    head->AddComponent<CircleCollider2D>()->isTrigger = true;
    head->GetComponent<CircleCollider2D>()->radius = tune::kHeadRadius;
    Sprite2D(head, "circle", Color::White(), {tune::kHeadRadius * 2, tune::kHeadRadius * 2}, 10);
    head->AddComponent<SnackController>()->RoundBlastEffect = BlastTemplate();
    SceneObject* ahead = head;
    for (int i = 0; i < tune::kBodyPoints; ++i) {
        SceneObject* point = CreateObject("SnackPoint" + std::to_string(i + 1));
        // Diameters shrink evenly from 0.376 for the first point to 0.184 for the ninth, against
        // 0.4 for the head.
        const float d = tune::kHeadRadius * 2 * (1 - 0.06f * (i + 1));
        // Sorting order alternates between 9 and 8, which keeps the whole body behind the head at
        // 10.
        Sprite2D(point, "circle", Color::White(), {d, d}, 9 - i % 2);
        auto* follow = point->AddComponent<SnackPointManage>();
        follow->FollowObj = ahead;
        follow->Speed = tune::kBodyFollow;
        // The next point follows this one and not the head. Without this step all nine would chase
        // the head and bunch up instead of trailing.
        ahead = point;
    }
}

}  // namespace

// Sets up the layers first, then the camera, the snake and the canvas, and the manager near the
// end, because its fields take the target, the texts and the pause panel made before it.
void BuildPassTheLine() {
    SetUpLayers();

    Camera* camera = MainCamera(tune::kViewHalfHeight, Color::Rgb8(26, 22, 48));
    SceneObject* cam = &camera->Object();
    cam->SetEulerAngles({0, 0, static_cast<float>(tune::kCameraAngle)});
    cam->AddComponent<PassTheLine_CameraMovment>()->RotationSpeed = tune::kCameraTurn;
    auto* shake = cam->AddComponent<Animator>();
    // A sideways shake that dies away within 0.4 s. It writes the camera's x itself, so the first
    // and last keys are 0 to leave the view centred.
    shake->AddState("OutAnim", AnimationClip{"OutAnim",
                                             0.4f,
                                             false,
                                             {{"",
                                               TrackProperty::PositionX,
                                               {{0, 0},
                                                {0.05f, 0.18f},
                                                {0.15f, -0.18f},
                                                {0.25f, 0.1f},
                                                {0.33f, -0.05f},
                                                {0.4f, 0}}}},
                                             {}});
    // Begins at the camera's own angle, so the two agree when the scene opens. The manager
    // receives this object as CamaratargetObj.
    SceneObject* target = CreateObject("CamaraTarget");
    target->SetEulerAngles({0, 0, static_cast<float>(tune::kCameraAngle)});

    // The centre line the obstacles stand on.
    SceneObject* guide = CreateObject("CentreLine", cam);
    // As a child of the camera the guide climbs and tilts with it. Its 30 units of height cover
    // the 10-unit view with plenty to spare, and sorting order -10 keeps it behind the obstacles
    // and the snake.
    guide->SetLocalPosition({0, 0, 10});
    Sprite2D(guide, "box", Color::Rgb8(60, 54, 100), {0.04f, 30}, -10);

    RunCoinComponents();
    Snake();

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    SceneObject* score =
        UiText(canvas.hud, "Score_text", {0, 700}, {800, 120}, "Score = 0", 80, look::kText);
    UiAnchorTop(score);
    // The run-over panel ranks the run by its score, not its coins.
    canvas.runResult->Score = [] {
        // Looked up on each call, because the manager is created further down and may be gone by
        // the time the panel asks. The score then counts as 0.
        const PassTheLine_GameManager* manager = PassTheLine_GameManager::inst.Get();
        return manager ? manager->ScoreCounter : 0;
    };
    // A clear full-screen holder, so that switching off this one object removes the card and both
    // texts together. The card is added first and therefore lies under them.
    SceneObject* tap = UiPanel(canvas.hud, "TapToStart", {0, 0}, {1, 1}, Color::Clear());
    UiImage(tap, "TapToStartCard", {0, -560}, {900, 300},
            Sprite{"rounded_box", look::kPanelDim, ""});
    UiText(tap, "TapToStartText", {0, -510}, {820, 130}, "Tap to start", 92, look::kText);
    UiText(tap, "SwitchHintText", {0, -630}, {860, 80}, "Tap low to switch sides", 50,
           look::kAccent);

    SceneObject* managerObj = CreateObject("GameManager");
    // The tuning values, templates and scene references are filled in straight after the component
    // is added; the manager has no values from this scene before that.
    auto* manager = managerObj->AddComponent<PassTheLine_GameManager>();
    manager->SnackSideMoveSpeed = tune::kSideSpeed;
    manager->SnackSpeedMoveUp = tune::kClimbSpeed;
    manager->CamaraAngle = tune::kCameraAngle;
    manager->CamaratargetObj = target;
    manager->Score_text = score->GetComponent<Text>();
    manager->TapToStartMessage = tap;
    manager->RoundPrafab = RoundTemplate();
    manager->LinePrafabs = LineTemplate();
    manager->StarPrafabs = CoinTemplate();
    manager->RoundColors = {Color::Rgb8(255, 90, 120), Color::Rgb8(80, 200, 255),
                            Color::Rgb8(255, 205, 70), Color::Rgb8(130, 235, 140)};
    // Comes from the shared canvas, so BuildSharedCanvas has to run before this line.
    manager->Puase_Panel = canvas.ui->Pause_Panel;

    // At 8 units wide the box reaches well past both sides at x -1.5 and 1.5, so circles, lines
    // and coins left below the view all meet it as the camera climbs.
    CameraRiddenRemover<PassTheLine_Destroyer>("Remover", kRemoverLayer, {8, 0.5f},
                                               tune::kRemoverOffset);
}

}  // namespace scenes
