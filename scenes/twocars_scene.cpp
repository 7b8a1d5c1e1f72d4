// Two Cars (build index 9): a red car in the left half and a blue car in the right half, each
// switching between two lanes at a tap on its half, driving through the targets of its colour,
// around the obstacles of its colour, and over the coins.
#include <string>
#include <vector>

#include "core/Actionmanagment.h"
#include "core/MoveDowun.h"
#include "core/TempData.h"
#include "games/avoidbox/CallToDestroid.h"
#include "games/twocars/TwoCar_BlueCarManager.h"
#include "games/twocars/TwoCar_CheckCallobj.h"
#include "games/twocars/TwoCar_GameManager.h"
#include "games/twocars/TwoCar_RedCarManager.h"
#include "games/twocars/TwoCars_EnamyAndCoinsGanarete.h"
#include "games/twocars/TwoCars_RoadScroll.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place. The view is 10 units high (orthographic size 5)
// and 5.625 wide on a 1080 x 1920 screen: each half is 2.8 wide with two lanes.
namespace tune {
constexpr float kLaneInner = 0.703f;  // |x| of the lane next to the middle
constexpr float kLaneOuter = 2.109f;  // |x| of the lane at the edge; each car starts here
constexpr float kCarY = -3.2f;
constexpr float kCarSize[2] = {0.78f, 1.3f};
constexpr float kCarHit[2] = {0.6f, 1.1f};
constexpr float kLaneMove = 0.16f;  // seconds from one lane to the other
constexpr float kLaneTilt = 16;     // degrees the car leans while it changes lane
constexpr float kSpawnAboveView = 1.2f;
constexpr float kPieceSize = 0.7f;
constexpr float kTargetRadius = 0.3f;
constexpr float kObstacleHit = 0.58f;
constexpr float kCoinSize = 0.56f;
constexpr float kCoinRadius = 0.26f;
constexpr float kCoinFade = 0.35f;
constexpr float kBottomLineY = -4.6f;  // below the cars: a target that reaches it was missed
constexpr float kRemoverY = -7.5f;     // below the view, also on tall screens
constexpr float kDashSpacing = 1.1f;
constexpr Color kBackground = Color::Rgb8(37, 45, 98);
constexpr Color kRed = Color::Rgb8(246, 62, 104);
constexpr Color kBlue = Color::Rgb8(30, 196, 232);
constexpr Color kCoin = Color::Rgb8(255, 204, 51);
constexpr Color kDivider = Color::Rgb8(150, 160, 225);
constexpr Color kLaneLine = Color::Rgb8(78, 88, 156);
constexpr Color kCloud = Color::Rgb8(50, 60, 118);
}  // namespace tune

enum Layer { kCarLayer = 8, kFallingLayer = 9, kLineLayer = 10, kRemoverLayer = 11 };

void SetUpLayers() {
    IsolateLayers({kCarLayer, kFallingLayer, kLineLayer, kRemoverLayer});
    Physics2D::SetLayerCollision(kCarLayer, kFallingLayer, true);
    Physics2D::SetLayerCollision(kLineLayer, kFallingLayer, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kFallingLayer, true);
}

AnimationClip Clip(std::string name, float length, bool loop, std::vector<AnimationTrack> tracks) {
    return AnimationClip{std::move(name), length, loop, std::move(tracks), {}};
}

// What every falling piece has: its tag, a weightless dynamic body (so the static bottom line and
// remover notice it) and the fall.
void FallingPiece(SceneObject& root, const std::string& tag) {
    root.SetTag(tag);
    root.SetLayer(kFallingLayer);
    auto* body = root.AddComponent<Body2D>();
    body->gravityScale = 0;
    body->fixedRotation = true;
    root.AddComponent<MoveDowun>();
}

// A target: a ring with a dot, to drive through.
ObjectTemplate TargetTemplate(const std::string& name, const std::string& tag, Color colour) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        FallingPiece(root, tag);
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kTargetRadius;
        trigger->isTrigger = true;
        Sprite2D(&root, "ring", colour, {tune::kPieceSize, tune::kPieceSize}, 5);
        SceneObject* dot = Engine::Get().CreateObject(name + "Dot", &root);
        Sprite2D(dot, "circle", colour, {tune::kPieceSize * 0.42f, tune::kPieceSize * 0.42f}, 6);
    });
}

// An obstacle: a square with a hollow middle, to drive around.
ObjectTemplate ObstacleTemplate(const std::string& name, const std::string& tag, Color colour) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        FallingPiece(root, tag);
        auto* trigger = root.AddComponent<BoxCollider2D>();
        trigger->size = {tune::kObstacleHit, tune::kObstacleHit};
        trigger->isTrigger = true;
        Sprite2D(&root, "rounded_box", colour, {tune::kPieceSize, tune::kPieceSize}, 5);
        SceneObject* hole = Engine::Get().CreateObject(name + "Hole", &root);
        Sprite2D(hole, "rounded_box", tune::kBackground,
                 {tune::kPieceSize * 0.46f, tune::kPieceSize * 0.46f}, 6);
    });
}

// A coin that wobbles as it falls; collected ("Call"), it swells and fades before it goes.
ObjectTemplate CoinTemplate() {
    return ObjectTemplate("Coin", [](SceneObject& root) {
        FallingPiece(root, "Junk");
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kCoinRadius;
        trigger->isTrigger = true;
        Sprite2D(&root, "coin", tune::kCoin, {tune::kCoinSize, tune::kCoinSize}, 7);
        auto* anim = root.AddComponent<Animator>();
        const float fade = tune::kCoinFade;
        anim->AddState("Spin",
                       Clip("Spin", 0.8f, true,
                            {{"", TrackProperty::ScaleX, {{0, 1}, {0.4f, 0.55f}, {0.8f, 1}}}}));
        anim->AddState("Collect", Clip("Collect", fade, false,
                                       {{"", TrackProperty::ScaleX, {{0, 1}, {fade, 1.8f}}},
                                        {"", TrackProperty::ScaleY, {{0, 1}, {fade, 1.8f}}},
                                        {"", TrackProperty::Alpha, {{0, 1}, {fade, 0}}}}));
        anim->AddTransition({"", "Collect", "Call", true, false});
        anim->defaultState = "Spin";
    });
}

// A lane move: slide from one lane's x to the other's, leaning into the turn, then hold.
AnimationClip LaneClip(const std::string& name, const std::string& body, float fromX, float toX) {
    const float lean = toX > fromX ? -tune::kLaneTilt : tune::kLaneTilt;
    const float t = tune::kLaneMove;
    return Clip(name, t, false,
                {{"", TrackProperty::PositionX, {{0, fromX}, {t, toX}}},
                 {body, TrackProperty::RotationZ, {{0, 0}, {t * 0.45f, lean}, {t, 0}}}});
}

template <class Car>
SceneObject* CarObject(const std::string& name, Color colour, float outerX, float innerX) {
    SceneObject* car = CreateObject(name);
    car->SetTag("Player");
    car->SetLayer(kCarLayer);
    car->SetPosition({outerX, tune::kCarY, 0});
    auto* body = car->AddComponent<Body2D>();
    body->gravityScale = 0;
    body->fixedRotation = true;
    car->AddComponent<BoxCollider2D>()->size = {tune::kCarHit[0], tune::kCarHit[1]};
    car->AddComponent<Car>();
    // flag false: into the outer lane (where the car starts); flag true: into the inner one.
    auto* anim = car->AddComponent<Animator>();
    anim->AddState(Car::kStateFlagFalse,
                   LaneClip(Car::kStateFlagFalse, name + "Body", innerX, outerX));
    anim->AddState(Car::kStateFlagTrue,
                   LaneClip(Car::kStateFlagTrue, name + "Body", outerX, innerX));
    SceneObject* picture = CreateObject(name + "Body", car);
    Sprite2D(picture, "car", colour, {tune::kCarSize[0], tune::kCarSize[1]}, 10);
    return car;
}

// The road: a bright line between the halves and a dashed line between each half's lanes; the
// dashed lines scroll with `spawner`'s falling speed.
void Road(const Ref<TwoCars_EnamyAndCoinsGanarete>& spawner) {
    SceneObject* middle = CreateObject("MiddleLine");
    middle->SetPosition({0, 0, 5});
    Sprite2D(middle, "box", tune::kDivider, {0.06f, 24}, -10);  // the tallest screens too
    for (float side : {-1.f, 1.f}) {
        SceneObject* line = CreateObject(side < 0 ? "RedLaneLine" : "BlueLaneLine");
        line->SetPosition({side * (tune::kLaneInner + tune::kLaneOuter) / 2, 0, 5});
        auto* scroll = line->AddComponent<TwoCars_RoadScroll>();
        scroll->Spawner = spawner;
        scroll->Spacing = tune::kDashSpacing;
        // Up to the top of the tallest screens, also when scrolled down by one spacing.
        for (int i = 0; i < 16; ++i) {
            SceneObject* dash = CreateObject("Dash", line);
            dash->SetLocalPosition({0, -6.05f + i * tune::kDashSpacing, 0});
            Sprite2D(dash, "box", tune::kLaneLine, {0.05f, 0.6f}, -10);
        }
    }
}

// A pale cloud that drifts slowly sideways; shown only while the run is in play.
SceneObject* Cloud(const std::string& name, Vec3 at, float drift) {
    SceneObject* cloud = CreateObject(name);
    cloud->SetPosition(at);
    // Opaque and under the lane lines: see-through parts would show where they overlap.
    Sprite2D(cloud, "cloud", tune::kCloud, {2.2f, 1.1f}, -12);
    auto* anim = cloud->AddComponent<Animator>();
    anim->AddState(
        "Drift",
        Clip("Drift", 9, true,
             {{"", TrackProperty::PositionX, {{0, at.x}, {4.5f, at.x + drift}, {9, at.x}}}}));
    anim->defaultState = "Drift";
    cloud->SetActive(false);
    return cloud;
}

SceneObject* SpawnPoint(const std::string& name, float x, float y) {
    SceneObject* p = CreateObject(name);
    p->SetPosition({x, y, 0});
    return p;
}

SceneObject* TriggerStrip(const std::string& name, float y, int layer) {
    SceneObject* strip = CreateObject(name);
    strip->SetLayer(layer);
    strip->SetPosition({0, y, 0});
    auto* zone = strip->AddComponent<BoxCollider2D>();
    zone->size = {20, layer == kLineLayer ? 0.2f : 1.0f};
    zone->isTrigger = true;
    return strip;
}

}  // namespace

void BuildTwoCars() {
    SetUpLayers();

    const Camera* camera = BottomAlignedCamera(5, tune::kBackground);

    RunCoinComponents();

    SceneObject* cloudL = Cloud("Cloud_L", {-1.3f, 3.4f, 4}, 0.5f);
    SceneObject* cloudR = Cloud("Cloud_R", {1.4f, 1.6f, 4}, -0.5f);

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    SceneObject* tap =
        UiText(canvas.hud, "TapToStart", {0, 160}, {900, 140}, "Tap to start", 84, look::kText);
    UiText(tap, "TapToStartHint", {0, -120}, {1000, 80}, "Tap left or right to switch lanes", 44,
           look::kMuted);
    // What the pieces mean is not obvious from their shapes.
    UiText(tap, "TapToStartRule", {0, -210}, {1000, 80}, "Catch the rings, dodge the squares", 48,
           look::kAccent);

    SceneObject* managerObj = CreateObject("TwoCarsManager");
    auto* manager = managerObj->AddComponent<TwoCar_GameManager>();
    manager->TapToStart = tap;
    manager->Cloud_L = cloudL;
    manager->Cloud_R = cloudR;

    CarObject<TwoCar_RedCarManager>("RedCar", tune::kRed, -tune::kLaneOuter, -tune::kLaneInner);
    CarObject<TwoCar_BlueCarManager>("BlueCar", tune::kBlue, tune::kLaneOuter, tune::kLaneInner);

    // Two of each piece to every coin: a fifth of what falls pays.
    const ObjectTemplate coin = CoinTemplate();
    const ObjectTemplate redTarget = TargetTemplate("RedTarget", "RR", tune::kRed);
    const ObjectTemplate redObstacle = ObstacleTemplate("RedObstacle", "RS", tune::kRed);
    const ObjectTemplate blueTarget = TargetTemplate("BlueTarget", "BR", tune::kBlue);
    const ObjectTemplate blueObstacle = ObstacleTemplate("BlueObstacle", "BS", tune::kBlue);

    SceneObject* spawnerObj = CreateObject("TwoCarsSpawner");
    auto* spawner = spawnerObj->AddComponent<TwoCars_EnamyAndCoinsGanarete>();
    spawner->RedObj_Templates = {redTarget, redObstacle, redTarget, redObstacle, coin};
    spawner->BlueObj_Templates = {blueTarget, blueObstacle, blueTarget, blueObstacle, coin};
    const float spawnY = ViewTop(*camera) + tune::kSpawnAboveView;
    spawner->Pos_R = {SpawnPoint("RedSpawnOuter", -tune::kLaneOuter, spawnY),
                      SpawnPoint("RedSpawnInner", -tune::kLaneInner, spawnY)};
    spawner->Pos_B = {SpawnPoint("BlueSpawnInner", tune::kLaneInner, spawnY),
                      SpawnPoint("BlueSpawnOuter", tune::kLaneOuter, spawnY)};
    Road(spawner);

    TriggerStrip("BottomLine", tune::kBottomLineY, kLineLayer)->AddComponent<TwoCar_CheckCallobj>();
    // Whatever got past the cars and the bottom line goes here.
    TriggerStrip("Remover", tune::kRemoverY, kRemoverLayer)->AddComponent<CallToDestroid>();
}

}  // namespace scenes
