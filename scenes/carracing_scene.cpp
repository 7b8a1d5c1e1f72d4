// Car Racing (build index 3): a car driven up an endless road, seen from above, tilted towards the
// held side of the screen past slower enemy cars, picking up coins. The camera keeps the car's
// height; the spawn points and the remover ride with the camera; the road is a column of tiles
// that jump ahead.
#include <string>
#include <vector>

#include "core/Actionmanagment.h"
#include "core/TempData.h"
#include "games/carracing/CarAndCoinGanaratore.h"
#include "games/carracing/CarRacing_GameManager.h"
#include "games/carracing/CarRacing_PlayerController.h"
#include "games/carracing/CarRacing_Remover.h"
#include "games/carracing/Move.h"
#include "games/carracing/PlayerCameraFollow.h"
#include "games/carracing/RoadManag.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place. The view is 12 units high (orthographic size 6)
// and 6.75 wide on a phone-shaped screen; the road has five lanes.
namespace tune {
constexpr float kViewHalfHeight = 6;
constexpr float kCarAboveBottom = 2.5f;  // where the car sits in the view
constexpr float kCameraFollow = 12;      // easing factor per second
constexpr float kLaneWidth = 1.1f;
constexpr int kLanes = 5;
constexpr float kRoadHalf = kLaneWidth * kLanes / 2;  // 2.75: the rails' inner faces
constexpr float kRailWidth = 0.2f;
constexpr float kTileHeight = 8;
constexpr int kTiles = 4;  // the column is 32 units long
// A tile's trigger area lies this far ahead of it, so the tile jumps only once it is out of view.
constexpr float kTileTriggerLead = 4;
constexpr Vec2 kCarSize{0.9f, 1.3f};  // the picture; the body is a little smaller
constexpr Vec2 kCarBody{0.7f, 1.2f};
constexpr float kStartSpeed = 4;  // units per second; +0.1 every second of play
constexpr float kTiltSpeed = 7;
constexpr float kTiltAngle = 28;    // degrees
constexpr float kOutOfView = 1.2f;  // spawn points and the remover, beyond the view's edges
constexpr float kCoinRadius = 0.3f;
}  // namespace tune

enum Layer {
    kPlayerLayer = 8,
    kEnamyLayer = 9,
    kJunkLayer = 10,
    kRemoverLayer = 11,
    kRoadLayer = 12,
    kWallLayer = 13
};

void SetUpLayers() {
    IsolateLayers({kPlayerLayer, kEnamyLayer, kJunkLayer, kRemoverLayer, kRoadLayer, kWallLayer});
    for (int b : {kEnamyLayer, kJunkLayer, kRoadLayer, kWallLayer})
        Physics2D::SetLayerCollision(kPlayerLayer, b, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kEnamyLayer, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kJunkLayer, true);
}

SceneObject* Decoration(SceneObject* parent, const std::string& name, Vec3 at,
                        const std::string& shape, Color c, Vec2 size, int order) {
    SceneObject* o = CreateObject(name, parent);
    o->SetLocalPosition(at);
    Sprite2D(o, shape, c, size, order);
    return o;
}

// A burst of sparks with a flash that swells and fades; the car removes it after 2 seconds.
ObjectTemplate BlastTemplate() {
    return ObjectTemplate("Blast", [](SceneObject& root) {
        auto* burst = root.AddComponent<ParticleBurst>();
        burst->count = 40;
        burst->speed = 4;
        burst->lifetime = 0.9f;
        burst->size = 0.2f;
        burst->startColor = Color::Rgb8(255, 160, 60);
        burst->sortingOrder = 21;
        SceneObject* flash = CreateObject("BlastFlash", &root);
        Sprite2D(flash, "blast", Color::Rgb8(255, 220, 90), {1.6f, 1.6f}, 20);
        auto* anim = root.AddComponent<Animator>();
        anim->AddState(
            "Boom",
            AnimationClip{"Boom",
                          0.6f,
                          false,
                          {{"BlastFlash", TrackProperty::ScaleX, {{0, 0.3f}, {0.35f, 1.4f}}},
                           {"BlastFlash", TrackProperty::ScaleY, {{0, 0.3f}, {0.35f, 1.4f}}},
                           {"BlastFlash", TrackProperty::Alpha, {{0, 1}, {0.6f, 0}}}},
                          {}});
        anim->defaultState = "Boom";
    });
}

// The player's car: a solid dynamic body (it must notice the static and kinematic things it
// meets); heavy damping so that a crash does not push it away.
ObjectTemplate PlayerCar(const std::string& name, Color body, Color stripe) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        root.SetTag("Player");
        root.SetLayer(kPlayerLayer);
        auto* rb = root.AddComponent<Body2D>();
        rb->gravityScale = 0;
        rb->fixedRotation = true;
        rb->linearDamping = 10;
        root.AddComponent<BoxCollider2D>()->size = tune::kCarBody;
        auto* pc = root.AddComponent<CarRacing_PlayerController>();
        pc->BlastEffact_prefab = BlastTemplate();
        pc->MoveSpeed = tune::kStartSpeed;
        pc->RotationSpeed = tune::kTiltSpeed;
        pc->RotationAngle = tune::kTiltAngle;
        Sprite2D(&root, "car", body, tune::kCarSize, 10);
        Decoration(&root, name + "Stripe", {0, -0.05f, 0}, "box", stripe, {0.14f, 0.5f}, 11);
        for (float side : {-1.f, 1.f})
            Decoration(&root, name + "Light", {side * 0.24f, 0.62f, 0}, "circle",
                       Color::Rgb8(255, 250, 200), {0.16f, 0.1f}, 11);
    });
}

// An enemy car: tagged "Enamy", a solid kinematic body moved by its Move.
ObjectTemplate EnamyCar(const std::string& name, Color body, Vec2 size) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        root.SetTag("Enamy");
        root.SetLayer(kEnamyLayer);
        auto* rb = root.AddComponent<Body2D>();
        rb->type = BodyType::Kinematic;
        rb->gravityScale = 0;
        root.AddComponent<BoxCollider2D>()->size = {size.x * 0.78f, size.y * 0.92f};
        root.AddComponent<Move>();
        Sprite2D(&root, "car", body, size, 8);
        for (float side : {-1.f, 1.f})
            Decoration(&root, name + "Tail", {side * 0.22f * size.x / 0.9f, -size.y * 0.48f, 0},
                       "box", Color::Rgb8(255, 60, 60), {0.14f, 0.06f}, 9);
    });
}

// The coin spins while it waits; "Call" plays the pick-up, which rises, swells and fades.
ObjectTemplate CoinTemplate() {
    return ObjectTemplate("Coin", [](SceneObject& root) {
        root.SetTag("Junk");
        root.SetLayer(kJunkLayer);
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kCoinRadius;
        trigger->isTrigger = true;
        SceneObject* picture = CreateObject("CoinPicture", &root);
        Sprite2D(picture, "coin", Color::Rgb8(255, 204, 51),
                 {tune::kCoinRadius * 2, tune::kCoinRadius * 2}, 12);
        auto* anim = root.AddComponent<Animator>();
        anim->AddState(
            "Spin",
            AnimationClip{
                "Spin",
                0.9f,
                true,
                {{"CoinPicture", TrackProperty::ScaleX, {{0, 1}, {0.45f, 0.25f}, {0.9f, 1}}}},
                {}});
        anim->AddState(
            "Call",
            AnimationClip{"Call",
                          0.45f,
                          false,
                          {{"CoinPicture", TrackProperty::ScaleX, {{0, 1}, {0.45f, 1.8f}}},
                           {"CoinPicture", TrackProperty::ScaleY, {{0, 1}, {0.45f, 1.8f}}},
                           {"CoinPicture", TrackProperty::PositionY, {{0, 0}, {0.45f, 0.7f}}},
                           {"CoinPicture", TrackProperty::Alpha, {{0, 1}, {0.45f, 0}}}},
                          {}});
        anim->AddTransition({"", "Call", "Call", true, false});
        anim->defaultState = "Spin";
    });
}

// One road tile: grass, asphalt, lane dashes, kerbs and the two rails that keep the car on the
// road; its trigger area lies ahead of it so that it jumps only once it is out of view.
void RoadTile(int index) {
    const float h = tune::kTileHeight;
    SceneObject* tile = CreateObject("RoadTile" + std::to_string(index + 1));
    tile->SetLayer(kRoadLayer);
    tile->SetPosition({0, index * h, 0});
    auto* area = tile->AddComponent<BoxCollider2D>();
    area->size = {10, h};
    area->offset = {0, tune::kTileTriggerLead};
    area->isTrigger = true;
    tile->AddComponent<RoadManag>()->pos = {0, h * tune::kTiles, 0};

    const Color grass = Color::Rgb8(74, 150, 82), asphalt = Color::Rgb8(58, 62, 74);
    Decoration(tile, "Grass", {0, 0, 0}, "box", grass, {10, h + 0.02f}, -30);
    Decoration(tile, "Asphalt", {0, 0, 0}, "box", asphalt,
               {2 * (tune::kRoadHalf + tune::kRailWidth), h + 0.02f}, -29);
    // Dashes between the lanes, two units apart.
    for (int lane = 1; lane < tune::kLanes; ++lane) {
        const float x = -tune::kRoadHalf + lane * tune::kLaneWidth;
        for (int d = 0; d < 4; ++d)
            Decoration(tile, "Dash", {x, -h / 2 + 1 + d * 2.f, 0}, "box",
                       Color::Rgb8(225, 225, 230), {0.08f, 0.9f}, -28);
    }
    for (float side : {-1.f, 1.f}) {
        const float x = side * (tune::kRoadHalf + tune::kRailWidth / 2);
        // Red and white kerb blocks, a unit each.
        for (int k = 0; k < 8; ++k)
            Decoration(tile, "Kerb", {x, -h / 2 + 0.5f + k, 0}, "box",
                       k % 2 ? Color::Rgb8(235, 235, 235) : Color::Rgb8(220, 60, 60),
                       {tune::kRailWidth, 1.0f}, -27);
        // The solid rail: thick, its inner face on the road's edge.
        SceneObject* rail = CreateObject(side < 0 ? "RailLeft" : "RailRight", tile);
        rail->SetTag("Wall");
        rail->SetLayer(kWallLayer);
        rail->SetLocalPosition({side * (tune::kRoadHalf + 0.5f), 0, 0});
        rail->AddComponent<BoxCollider2D>()->size = {1, h};
        // Bushes on the verge.
        for (int b = 0; b < 3; ++b)
            Decoration(tile, "Bush",
                       {side * (3.35f + 0.12f * (b % 2)),
                        -h / 2 + 1.3f + b * 2.7f + (side > 0 ? 1.2f : 0), 0},
                       "circle", Color::Rgb8(46, 112, 58), {0.6f, 0.6f}, -26);
    }
}

}  // namespace

void BuildCarRacing() {
    SetUpLayers();

    const Camera* camera = MainCamera(tune::kViewHalfHeight, Color::Rgb8(74, 150, 82));
    const float view = camera->orthographicSize;  // more on a taller screen
    SceneObject* cam = &camera->Object();
    cam->SetPosition({0, view - tune::kCarAboveBottom, -10});
    cam->AddComponent<PlayerCameraFollow>()->Speed = tune::kCameraFollow;

    RunCoinComponents();

    for (int i = 0; i < tune::kTiles; ++i) RoadTile(i);

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    SceneObject* tap = UiPanel(canvas.hud, "TapToStart", {0, 0}, {1, 1}, Color::Clear());
    UiImage(tap, "TapToStartCard", {0, 120}, {860, 300},
            Sprite{"rounded_box", look::kPanelDim, ""});
    UiText(tap, "TapToStartText", {0, 170}, {820, 130}, "Tap to start", 92, look::kText);
    UiText(tap, "SteerHintText", {0, 50}, {820, 80}, "Hold left or right to steer", 50,
           look::kAccent);

    SceneObject* managerObj = CreateObject("GameManager");
    managerObj->AddComponent<CarRacing_GameManager>()->TapToStart = tap;

    // Spawn points ride with the camera, one a lane, just above the view; local z puts what they
    // spawn on the road's plane.
    std::vector<Ref<SceneObject>> spawnPoints;
    for (int lane = 0; lane < tune::kLanes; ++lane) {
        SceneObject* p = CreateObject("SpownPos" + std::to_string(lane + 1), cam);
        p->SetLocalPosition(
            {-tune::kRoadHalf + (lane + 0.5f) * tune::kLaneWidth, view + tune::kOutOfView, 10});
        spawnPoints.push_back(p);
    }
    SceneObject* start = CreateObject("PlayerStartPos");
    start->SetPosition({0, 0, 0});

    // It places the car that the camera then follows, so it starts before the camera.
    SceneObject* spawnerObj = CreateObject("CarSpawner");
    auto* spawner = spawnerObj->AddComponent<CarAndCoinGanaratore>();
    spawner->executionOrder = -10;
    spawner->SpownPos = spawnPoints;
    spawner->PlayerStartPos = start;
    spawner->Plater_prefabs = {
        PlayerCar("PlayerCarRed", Color::Rgb8(235, 64, 70), Color::Rgb8(255, 255, 255)),
        PlayerCar("PlayerCarBlue", Color::Rgb8(60, 140, 255), Color::Rgb8(255, 255, 255)),
        PlayerCar("PlayerCarYellow", Color::Rgb8(255, 200, 40), Color::Rgb8(30, 30, 40)),
    };
    spawner->Enamy_prefabs = {
        EnamyCar("EnamyCarGreen", Color::Rgb8(120, 220, 120), tune::kCarSize),
        EnamyCar("EnamyCarPurple", Color::Rgb8(170, 110, 240), tune::kCarSize),
        EnamyCar("EnamyCarWhite", Color::Rgb8(230, 232, 240), tune::kCarSize),
        EnamyCar("EnamyVan", Color::Rgb8(255, 150, 60), {0.95f, 1.45f}),
    };
    spawner->Coin_prefab = CoinTemplate();

    // Cars and coins left behind go once they fall out of view.
    SceneObject* remover = CreateObject("Remover", cam);
    remover->SetLayer(kRemoverLayer);
    remover->SetLocalPosition({0, -view - tune::kOutOfView - 0.4f, 10});
    auto* removerBody = remover->AddComponent<Body2D>();
    removerBody->gravityScale = 0;
    auto* zone = remover->AddComponent<BoxCollider2D>();
    zone->size = {12, 1};
    zone->isTrigger = true;
    remover->AddComponent<CarRacing_Remover>();
}

}  // namespace scenes
