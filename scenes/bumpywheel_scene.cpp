// Bumpy Wheel (build index 2): a ball bouncing inside a ring of coloured blocks that the player
// turns by holding the screen. The wheel's centre is the world origin; each block turns about
// it, its picture and shape lying on the ring.
#include <cmath>
#include <numbers>
#include <string>

#include "games/bumpywheel/BumpyWheel_BallController.h"
#include "games/bumpywheel/BumpyWheel_BlockManagment.h"
#include "games/bumpywheel/BumpyWheel_GameManager.h"
#include "games/bumpywheel/WheelManagment.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place. The view is 10 units high (orthographic size 5,
// 6.5 on screens taller than 1920 pixels); the ring's blocks sit 2.3 from the centre.
namespace tune {
constexpr float kViewHalfHeight = 5;
// Spacing, picture width and collider shape in Block all follow from this count: 12 blocks give a
// step of 360 / 12 = 30 degrees.
constexpr int kBlocks = 12;
constexpr float kRingRadius = 2.3f;
// Measured across the ring and centred on its radius, so the solid band runs from 2.15 to 2.45.
constexpr float kBlockThickness = 0.3f;
constexpr float kTurnSpeed = 3.5f;        // degrees per frame while held
constexpr float kBlockMoveSpeed = 0.12f;  // of the way back per frame after a bump
// Wide enough not to slip between two bumped blocks.
constexpr float kBallRadius = 0.28f;
constexpr float kBallGravity = 0.5f;
constexpr float kStarRadius = 0.24f;
}  // namespace tune

enum Layer { kBallLayer = 8, kBlockLayer = 9, kStarLayer = 10 };

// After the isolating call, just two pairs are switched on: ball with block and ball with star.
// Blocks touch their neighbours and stars may lie against them, so a new kind of contact needs its
// own line here.
void SetUpLayers() {
    IsolateLayers({kBallLayer, kBlockLayer, kStarLayer});
    Physics2D::SetLayerCollision(kBallLayer, kBlockLayer, true);
    Physics2D::SetLayerCollision(kBallLayer, kStarLayer, true);
}

// The block's own position is left alone; only its angle differs. Index 3 is turned 90 degrees,
// which carries the picture and polygon, both built at the top of the ring, a quarter of the way
// round.
void Block(SceneObject* wheel, int index) {
    const float step = 360.f / tune::kBlocks;
    SceneObject* block = CreateObject("Block" + std::to_string(index + 1), wheel);
    block->SetLayer(kBlockLayer);
    block->SetLocalEulerAngles({0, 0, index * step});
    // The arc per block is 2 * pi * 2.3 / 12, about 1.20; taking off 0.1 leaves a picture about
    // 1.10 wide, so the blocks look separate although their colliders touch.
    auto* s = Sprite2D(block, "rounded_box", Color::White(),
                       {2 * std::numbers::pi_v<float> * tune::kRingRadius / tune::kBlocks - 0.1f,
                        tune::kBlockThickness},
                       5);
    s->offset = {0, tune::kRingRadius};
    auto* body = block->AddComponent<Body2D>();
    // Kinematic, so the ball's impact cannot push the block; it moves only when code moves it.
    body->type = BodyType::Kinematic;
    // A wedge of the ring: neighbours meet without a gap.
    const float half = std::tan(step / 2 * std::numbers::pi_v<float> / 180);
    // With a 30-degree step, half is tan(15), about 0.268. The half-widths become 0.576 at radius
    // 2.15 and 0.656 at 2.45, so the slanted sides point at the centre and match the next block's
    // sides.
    const float inner = tune::kRingRadius - tune::kBlockThickness / 2;
    const float outer = tune::kRingRadius + tune::kBlockThickness / 2;
    block->AddComponent<PolygonCollider2D>()->points = {{-inner * half, inner},
                                                        {inner * half, inner},
                                                        {outer * half, outer},
                                                        {-outer * half, outer}};
    block->AddComponent<BumpyWheel_BlockManagment>()->BlockMoveSpeed = tune::kBlockMoveSpeed;
    auto* anim = block->AddComponent<Animator>();
    // A short widening to 1.18 at 0.08 s. The last key returns to 1, so the block is not left
    // stretched.
    anim->AddState(
        "BlockAndBallCollisitionAnim",
        AnimationClip{"BlockAndBallCollisitionAnim",
                      0.25f,
                      false,
                      {{"", TrackProperty::ScaleX, {{0, 1}, {0.08f, 1.18f}, {0.25f, 1}}}},
                      {}});
}

// The face has radius 2.25, so it reaches slightly under the blocks, whose inner edge is at 2.15;
// its lower sorting order, 1 against 5, keeps it behind them.
SceneObject* Wheel() {
    SceneObject* wheel = CreateObject("Wheel");
    // Entry 0 of the wheel's pictures: its face, never recoloured.
    Sprite2D(wheel, "circle", Color::Rgb8(34, 30, 60),
             {2 * tune::kRingRadius - 0.1f, 2 * tune::kRingRadius - 0.1f}, 1);
    auto* manager = wheel->AddComponent<WheelManagment>();
    manager->WhellRotationSpeed = tune::kTurnSpeed;
    manager->colors = {Color::Rgb8(255, 90, 110), Color::Rgb8(80, 200, 255),
                       Color::Rgb8(255, 205, 70), Color::Rgb8(120, 230, 140)};
    auto* anim = wheel->AddComponent<Animator>();
    // The two scales move against each other, X at 1.06 while Y is at 0.95, then the reverse, for
    // a wobble that dies down and ends at exactly 1.
    anim->AddState(
        "WheelShacking",
        AnimationClip{"WheelShacking",
                      0.45f,
                      false,
                      {{"",
                        TrackProperty::ScaleX,
                        {{0, 1}, {0.07f, 1.06f}, {0.16f, 0.96f}, {0.27f, 1.03f}, {0.45f, 1}}},
                       {"",
                        TrackProperty::ScaleY,
                        {{0, 1}, {0.07f, 0.95f}, {0.16f, 1.04f}, {0.27f, 0.98f}, {0.45f, 1}}}},
                      {}});
    // Blocks come after the wheel's own sprite, which keeps the face as entry 0.
    for (int i = 0; i < tune::kBlocks; ++i) Block(wheel, i);
    return wheel;
}

ObjectTemplate StarTemplate() {
    return ObjectTemplate("Star", [](SceneObject& root) {
        root.SetTag("Junk");
        root.SetLayer(kStarLayer);
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kStarRadius;
        // A trigger reports the ball's touch without bouncing it.
        trigger->isTrigger = true;
        // The picture is a child so that the clips turn, scale and fade it alone; the trigger on
        // the root keeps its radius throughout.
        SceneObject* picture = CreateObject("StarPicture", &root);
        Sprite2D(picture, "star", Color::Rgb8(255, 220, 80),
                 {tune::kStarRadius * 2.2f, tune::kStarRadius * 2.2f}, 7);
        auto* anim = root.AddComponent<Animator>();
        // Evenly spaced keys give a steady 225 degrees per second, and 360 looks the same as 0, so
        // the loop has no visible seam.
        anim->AddState(
            "Spin",
            AnimationClip{
                "Spin",
                1.6f,
                true,
                {{"StarPicture", TrackProperty::RotationZ, {{0, 0}, {0.8f, 180}, {1.6f, 360}}}},
                {}});
        // Unlike the spin, this runs once and ends doubled in size and fully transparent, not back
        // at rest.
        anim->AddState("StarCollactAnim",
                       AnimationClip{"StarCollactAnim",
                                     0.5f,
                                     false,
                                     {{"StarPicture", TrackProperty::ScaleX, {{0, 1}, {0.5f, 2}}},
                                      {"StarPicture", TrackProperty::ScaleY, {{0, 1}, {0.5f, 2}}},
                                      {"StarPicture", TrackProperty::Alpha, {{0, 1}, {0.5f, 0}}}},
                                     {}});
        anim->defaultState = "Spin";
    });
}

ObjectTemplate BlastTemplate() {
    return ObjectTemplate("BallBlast", [](SceneObject& root) {
        auto* burst = root.AddComponent<ParticleBurst>();
        // Without slowing, a particle covers 3.5 * 0.8 = 2.8 units, just past the ring's outer
        // edge.
        burst->count = 36;
        burst->speed = 3.5f;
        burst->lifetime = 0.8f;
        burst->size = 0.16f;
        burst->sortingOrder = 12;
    });
}

SceneObject* Ball() {
    SceneObject* ball = CreateObject("Ball");
    ball->SetTag("Ball");
    ball->SetLayer(kBallLayer);
    auto* body = ball->AddComponent<Body2D>();
    body->type = BodyType::Static;  // waits for the start tap
    body->gravityScale = tune::kBallGravity;
    // Contacts change the ball's path but never spin it.
    body->fixedRotation = true;
    // Continuous collision checks keep a fast ball from passing through the thin blocks between
    // two physics steps.
    body->bullet = true;
    auto* shape = ball->AddComponent<CircleCollider2D>();
    shape->radius = tune::kBallRadius;
    // With no friction, a turning block does not drag the ball sideways; the bounce depends on the
    // angle of the face it hits.
    shape->friction = 0;
    Sprite2D(ball, "circle", Color::White(), {tune::kBallRadius * 2, tune::kBallRadius * 2}, 10);
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->width = tune::kBallRadius * 1.3f;
    trail->startColor = Color::Rgb8(255, 255, 255, 110);
    // One below the ball's 10, so the trail is drawn behind it but over the blocks at 5 and stars
    // at 7.
    trail->sortingOrder = 9;
    ball->AddComponent<BumpyWheel_BallController>();
    return ball;
}

}  // namespace

void BuildBumpyWheel() {
    SetUpLayers();
    MainCamera(tune::kViewHalfHeight, Color::Rgb8(20, 18, 40));
    RunCoinComponents();
    Wheel();
    SceneObject* ballPos = CreateObject("BallPos");
    SceneObject* ball = Ball();

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    // Stretched over its whole parent and fully clear. The card and both texts are its children,
    // so hiding this one object hides the entire prompt.
    SceneObject* tap = UiPanel(canvas.hud, "TapToStart", {0, 0}, {1, 1}, Color::Clear());
    UiImage(tap, "TapToStartCard", {0, -640}, {900, 300},
            Sprite{"rounded_box", look::kPanelDim, ""});
    UiText(tap, "TapToStartText", {0, -590}, {820, 130}, "Tap to start", 92, look::kText);
    UiText(tap, "TurnHintText", {0, -710}, {860, 80}, "Hold left or right to turn", 50,
           look::kAccent);

    SceneObject* managerObj = CreateObject("GameManager");
    // The manager comes last because it is handed the ball, its position marker and the prompt,
    // which must exist by then. Its fields are filled after AddComponent returns, so its
    // constructor cannot use them.
    auto* manager = managerObj->AddComponent<BumpyWheel_GameManager>();
    // Blast and star are passed as templates; this function places neither in the scene.
    manager->BallBlastEffact = BlastTemplate();
    manager->StarPrafab = StarTemplate();
    manager->BallPos = ballPos;
    manager->Ball = ball;
    manager->TabToStarMessage = tap;
}

}  // namespace scenes
