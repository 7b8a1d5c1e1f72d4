// Looper (build index 6): a line steered up a course of wall pairs past enemy patterns, with its
// mirror line beside it; the camera follows and tilts.
#include <string>
#include <vector>

#include "games/looper/CamaraMoveing.h"
#include "games/looper/ColorManagment.h"
#include "games/looper/Destroyer_Looper.h"
#include "games/looper/EnamyManagment.h"
#include "games/looper/GameManager_Looper.h"
#include "games/looper/PlayerController.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place. The view is 10 units high (orthographic size 5)
// and about 5.6 wide on a phone-shaped screen; the course's lanes are the centre (|x| < 0.7,
// where a held line weaves) and the sides (|x| near 1.5, where a released line settles).
namespace tune {
constexpr float kPlayerSpeed = 3.2f;
constexpr float kPlayerTurn = 6;
constexpr float kPlayerRadius = 0.08f;
constexpr float kCameraFollow = 5;
constexpr float kCameraTilt = 0.6f;
constexpr float kCameraAbove = 3;    // the player sits in the lower part of the view
constexpr float kRemoverBelow = 26;  // far enough that a wall's top has left the view
constexpr float kBarInner = 2.5f;    // |x| of the walls' inner face
constexpr float kBarWidth = 1.4f;
constexpr float kToothHeight = 0.5f;
constexpr float kEnemyDiameter = 1;  // at scale 1; the patterns scale it 0.15 to 0.8
constexpr float kCoinRadius = 0.22f;
constexpr float kTrailWidth = 0.12f;
}  // namespace tune

// Teeth of each difficulty step: heights on the wall and how close to the centre they reach.
struct Step {
    std::vector<float> teeth;
    float reach;
};
const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = {
        {{0}, 1.15f},
        {{-2.5f, 2.5f}, 1.1f},
        {{-3.5f, 0, 3.5f}, 1.05f},
    };
    return steps;
}

enum Layer {
    kPlayerLayer = 8,
    kWallLayer = 9,
    kEnamyLayer = 10,
    kJunkLayer = 11,
    kRemoverLayer = 12
};

void SetUpLayers() {
    IsolateLayers({kPlayerLayer, kWallLayer, kEnamyLayer, kJunkLayer, kRemoverLayer});
    for (int l : {kWallLayer, kEnamyLayer, kJunkLayer}) {
        Physics2D::SetLayerCollision(kPlayerLayer, l, true);
        Physics2D::SetLayerCollision(kRemoverLayer, l, true);
    }
}

// A wall of one side (-1: the pair's first wall at x = -7.5, +1: its mirror) at one step: a long
// bar at the edge of the view and teeth reaching towards the centre.
ObjectTemplate WallTemplate(float side, const Step& step, const std::string& name) {
    return ObjectTemplate(name, [side, step](SceneObject& root) {
        root.SetTag("Wall");
        root.SetLayer(kWallLayer);
        const Color colour = Color::Rgb8(120, 92, 255);
        auto piece = [&](const std::string& part, float innerX, float outerX, float y, float h) {
            // Local x runs from the wall's root at |x| = 7.5 towards the centre.
            float centre = (innerX + outerX) / 2, width = outerX - innerX;
            Vec2 offset{-side * (7.5f - centre), y};
            auto* box = root.AddComponent<BoxCollider2D>();
            box->size = {width, h};
            box->offset = offset;
            SceneObject* look = CreateObject(part, &root);
            look->SetLocalPosition({offset.x, offset.y, 0});
            Sprite2D(look, "box", colour, {width, h}, 5);
        };
        piece("Bar", tune::kBarInner, tune::kBarInner + tune::kBarWidth, 0,
              GameManager_Looper::kSegment);
        for (float y : step.teeth)
            piece("Tooth", step.reach, tune::kBarInner, y, tune::kToothHeight);
    });
}

ObjectTemplate EnemyTemplate(const std::string& name, const std::string& shape, Color colour,
                             Color fill) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        root.SetTag("Enamy");
        root.SetLayer(kEnamyLayer);
        root.AddComponent<Body2D>()->type = BodyType::Kinematic;
        root.AddComponent<CircleCollider2D>()->radius = tune::kEnemyDiameter / 2;
        root.AddComponent<EnamyManagment>();
        Sprite2D(&root, shape, colour, {tune::kEnemyDiameter, tune::kEnemyDiameter}, 6);
        // The fill a FillAnim enemy grows to full size when the player comes near.
        SceneObject* inner = CreateObject("Fill", &root);
        inner->SetLocalScale({0.35f, 0.35f, 1});
        Sprite2D(inner, "circle", fill, {tune::kEnemyDiameter, tune::kEnemyDiameter}, 7);
    });
}

ObjectTemplate CoinTemplate() {
    return ObjectTemplate("Coin", [](SceneObject& root) {
        root.SetTag("Junk");
        root.SetLayer(kJunkLayer);
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kCoinRadius;
        trigger->isTrigger = true;
        Sprite2D(&root, "coin", Color::Rgb8(255, 204, 51),
                 {tune::kCoinRadius * 2, tune::kCoinRadius * 2}, 4);
        auto* anim = root.AddComponent<Animator>();
        anim->AddState("Idle", AnimationClip{"Idle", 0, false, {}, {}});
        anim->AddState("StarCollactAnim",
                       AnimationClip{"StarCollactAnim",
                                     0.4f,
                                     false,
                                     {{"", TrackProperty::ScaleX, {{0, 1}, {0.4f, 2.2f}}},
                                      {"", TrackProperty::ScaleY, {{0, 1}, {0.4f, 2.2f}}},
                                      {"", TrackProperty::Alpha, {{0, 1}, {0.4f, 0}}}},
                                     {}});
        anim->defaultState = "Idle";
    });
}

// A line with its trail and hue-cycling colours.
SceneObject* Line(const std::string& name, bool lineOne) {
    SceneObject* line = CreateObject(name);
    line->SetEulerAngles({0, 0, 90});
    Sprite2D(line, "capsule", Color::White(), {0.42f, 0.12f}, 12);
    auto* trail = line->AddComponent<TrailRenderer>();
    trail->time = 100;
    trail->width = tune::kTrailWidth;
    trail->minVertexDistance = 0.05f;
    trail->sortingOrder = 11;
    auto* colours = line->AddComponent<ColorManagment>();
    colours->IsLineOne = lineOne;
    colours->ColorChangeSpeed = 2;
    return line;
}

}  // namespace

void BuildLooper() {
    SetUpLayers();

    Camera* camera = MainCamera(5, Color::Rgb8(14, 12, 34));
    camera->Object().SetPosition({0, tune::kCameraAbove, -10});

    RunCoinComponents();

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    SceneObject* tap =
        UiText(canvas.hud, "TapToStart", {0, -300}, {900, 140}, "Tap to start", 84, look::kText);
    UiText(tap, "HowTo", {0, -130}, {980, 90}, "Hold to weave, let go to swing out", 44,
           look::kText);

    SceneObject* mirror = Line("LineTwo", false);
    SceneObject* player = Line("Player", true);
    player->SetTag("Player");
    player->SetLayer(kPlayerLayer);
    auto* body = player->AddComponent<Body2D>();
    body->gravityScale = 0;
    body->fixedRotation = true;
    player->AddComponent<CircleCollider2D>()->radius = tune::kPlayerRadius;
    auto* pc = player->AddComponent<PlayerController>();
    pc->speed = tune::kPlayerSpeed;
    pc->Rotationspeed = tune::kPlayerTurn;
    pc->LineTwo = mirror;

    // The camera must see the starting tap while the mode is still Start.
    auto* follow = camera->Object().AddComponent<CamaraMoveing>();
    follow->executionOrder = -10;
    follow->Speed = tune::kCameraFollow;
    follow->RotationSpeed = tune::kCameraTilt;
    follow->Target = player;
    follow->Offset = {0, tune::kCameraAbove, 0};

    SceneObject* managerObj = CreateObject("GameManager");
    auto* manager = managerObj->AddComponent<GameManager_Looper>();
    manager->TapToStart = tap;
    manager->WallHardNess = 0;
    for (size_t i = 0; i < Steps().size(); ++i) {
        manager->Wall_R_prefab.push_back(
            WallTemplate(-1, Steps()[i], "Wall_R_" + std::to_string(i)));
        manager->Wall_L_prefab.push_back(
            WallTemplate(1, Steps()[i], "Wall_L_" + std::to_string(i)));
    }
    manager->Round_prefab =
        EnemyTemplate("Round", "circle", Color::Rgb8(255, 70, 110), Color::Rgb8(255, 190, 200));
    manager->Circle_prefab =
        EnemyTemplate("Circle", "ring", Color::Rgb8(255, 150, 40), Color::Rgb8(255, 120, 30));
    manager->Coins_prefab = CoinTemplate();

    SceneObject* remover = CreateObject("Remover");
    remover->SetLayer(kRemoverLayer);
    remover->SetPosition({0, tune::kCameraAbove - tune::kRemoverBelow, 0});
    auto* rb = remover->AddComponent<Body2D>();
    rb->gravityScale = 0;
    rb->fixedRotation = true;
    auto* zone = remover->AddComponent<BoxCollider2D>();
    zone->size = {40, 1};
    zone->isTrigger = true;
    remover->AddComponent<BoxCollider2D>()->size = {40, 1};
    remover->AddComponent<Destroyer_Looper>();
}

}  // namespace scenes
