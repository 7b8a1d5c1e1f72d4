// Avoid Box (build index 8): a player near the bottom slides after the finger, dodging falling
// boxes and catching coins, over two scrolling background chains.
#include <cmath>

#include "core/Actionmanagment.h"
#include "core/DestroyAndDesble.h"
#include "core/MoveDowun.h"
#include "core/TempData.h"
#include "games/avoidbox/AvoidBoxCoinsController.h"
#include "games/avoidbox/AvoidBoxEnamyController.h"
#include "games/avoidbox/AvoidBoxPlayerController.h"
#include "games/avoidbox/CallToDestroid.h"
#include "games/avoidbox/EnamyCreatorForAvoidBox.h"
#include "games/avoidbox/MoveBg.h"
#include "games/avoidbox/moveSTarBg.h"
#include "platform/anim/animator.h"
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

// Every tuning value of the game, in one place. The view is 10 units high (orthographic size 5)
// and about 5.6 wide on a phone-shaped screen.
namespace tune {
constexpr float kPlayerLimit = 2.45f;   // |x| the player may reach
constexpr float kPlayerMoveSpeed = 14;  // easing factor per second towards the finger
constexpr float kPlayerUprightSpeed = 6;
constexpr float kPlayerRadius = 0.32f;
constexpr float kSpawnAboveView = 1.2f;
constexpr float kSpawnLimit = 2.5f;
constexpr float kStartRate = 10;  // an object every 10 / 10 = 1 s at first
constexpr float kCoinShare = 2;   // draws 0..2 of 0..9 give a coin: 30 %
constexpr float kBoxSize = 2.6f;  // scaled by 0.1..0.4 at spawn: 0.26..1.04 units
constexpr float kCoinRadius = 0.26f;
constexpr float kRemoverY = -7.5f;
constexpr float kTileHeight = 12.45f;  // the background chains' spacing
constexpr float kHillsSpeed = 0.9f;
constexpr float kStarsSpeed = 1.8f;
}  // namespace tune

enum Layer { kPlayerLayer = 8, kEnamyLayer = 9, kJunkLayer = 10, kRemoverLayer = 11 };

void SetUpLayers() {
    IsolateLayers({kPlayerLayer, kEnamyLayer, kJunkLayer, kRemoverLayer});
    Physics2D::SetLayerCollision(kPlayerLayer, kEnamyLayer, true);
    Physics2D::SetLayerCollision(kPlayerLayer, kJunkLayer, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kEnamyLayer, true);
    Physics2D::SetLayerCollision(kRemoverLayer, kJunkLayer, true);
}

// A box kind: a falling solid with a trail, and a glowing core (its first child) with its own.
ObjectTemplate BoxKind(const std::string& name, const std::string& shape, Color colour,
                       Color core) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        root.SetTag("Enamy");
        root.SetLayer(kEnamyLayer);
        auto* body = root.AddComponent<Body2D>();
        body->gravityScale = 0;
        body->fixedRotation = true;
        // The hit box follows the drawn outline, a little inside it, so a near miss stays one.
        const float half = tune::kBoxSize * 0.45f;
        if (shape == "diamond")
            root.AddComponent<PolygonCollider2D>()->points = {
                {0, -half}, {half, 0}, {0, half}, {-half, 0}};
        else
            root.AddComponent<BoxCollider2D>()->size = {half * 2, half * 2};
        root.AddComponent<MoveDowun>();
        root.AddComponent<AvoidBoxEnamyController>();
        Sprite2D(&root, shape, colour, {tune::kBoxSize, tune::kBoxSize}, 5);
        auto* trail = root.AddComponent<TrailRenderer>();
        trail->width = 0.5f;
        trail->startColor = colour.WithAlpha(0.55f);
        trail->endColor = colour.WithAlpha(0);
        trail->sortingOrder = 4;
        SceneObject* glow = Engine::Get().CreateObject(name + "Core", &root);
        Sprite2D(glow, shape, core, {tune::kBoxSize * 0.45f, tune::kBoxSize * 0.45f}, 6);
        auto* coreTrail = glow->AddComponent<TrailRenderer>();
        coreTrail->width = 0.2f;
        coreTrail->startColor = core.WithAlpha(0.8f);
        coreTrail->endColor = core.WithAlpha(0);
        coreTrail->sortingOrder = 4;
    });
}

ObjectTemplate CoinTemplate() {
    return ObjectTemplate("Coin", [](SceneObject& root) {
        root.SetTag("Junk");
        root.SetLayer(kJunkLayer);
        auto* body = root.AddComponent<Body2D>();
        body->gravityScale = 0;
        body->fixedRotation = true;
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kCoinRadius;
        trigger->isTrigger = true;
        root.AddComponent<MoveDowun>();
        root.AddComponent<AvoidBoxCoinsController>();
        Sprite2D(&root, "coin", Color::Rgb8(255, 204, 51),
                 {tune::kCoinRadius * 2, tune::kCoinRadius * 2}, 5);
    });
}

// A burst of sparks that removes itself once it has faded.
ObjectTemplate BlastTemplate() {
    return ObjectTemplate("Blast", [](SceneObject& root) {
        auto* burst = root.AddComponent<ParticleBurst>();
        burst->count = 36;
        burst->speed = 4.5f;
        burst->lifetime = 0.8f;
        burst->size = 0.18f;
        burst->startColor = Color::Rgb8(255, 150, 60);
        burst->sortingOrder = 20;
        root.AddComponent<DestroyAndDesble>();
        auto* anim = root.AddComponent<Animator>();
        anim->AddState("Blast", AnimationClip{"Blast", 1.0f, false, {}, {{1.0f, "Destroy_Obj"}}});
        anim->defaultState = "Blast";
    });
}

SceneObject* Player(SceneObject* tapToStart) {
    SceneObject* player = CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(kPlayerLayer);
    player->SetPosition({0, AvoidBoxPlayerController::kY, 0});
    auto* body = player->AddComponent<Body2D>();
    body->gravityScale = 0;
    player->AddComponent<CircleCollider2D>()->radius = tune::kPlayerRadius;
    auto* pc = player->AddComponent<AvoidBoxPlayerController>();
    pc->Min = -tune::kPlayerLimit;
    pc->Max = tune::kPlayerLimit;
    pc->MoveSpeed = tune::kPlayerMoveSpeed;
    pc->RotationSpeed = tune::kPlayerUprightSpeed;
    pc->BlastEffact_prefab = BlastTemplate();
    pc->TapToStart = tapToStart;
    SceneObject* picture = CreateObject("PlayerPicture", player);
    Sprite2D(picture, "rounded_box", Color::Rgb8(80, 230, 200), {0.7f, 0.7f}, 10);
    SceneObject* eye = CreateObject("PlayerEye", picture);
    Sprite2D(eye, "circle", Color::Rgb8(20, 30, 60), {0.22f, 0.22f}, 11);
    eye->SetLocalPosition({0, 0.08f, 0});
    return player;
}

// Two chains of tiles that scroll down and wrap to the top of their chain.
template <class Chain>
void BackgroundChain(const std::string& name, float speed, int order, const std::vector<Vec3>& dots,
                     const std::string& shape, Color colour, float dotSize) {
    for (int i = 0; i < 2; ++i) {
        SceneObject* tile = CreateObject(name + std::to_string(i + 1));
        tile->SetPosition({0, i * tune::kTileHeight, 5.f + order});
        auto* chain = tile->AddComponent<Chain>();
        chain->Speed = speed;
        chain->min = -tune::kTileHeight;
        chain->thisislast = i == 1;
        for (size_t d = 0; d < dots.size(); ++d) {
            SceneObject* dot = CreateObject(name + "Dot", tile);
            dot->SetLocalPosition({dots[d].x, dots[d].y, 0});
            Sprite2D(dot, shape, colour, {dotSize * dots[d].z, dotSize * dots[d].z}, order);
        }
    }
}

}  // namespace

void BuildAvoidBox() {
    SetUpLayers();

    const Camera* camera = BottomAlignedCamera(5, Color::Rgb8(16, 18, 40));

    RunCoinComponents();

    // Far soft hills, then nearer stars; positions spread over one 12.45-unit tile.
    std::vector<Vec3> hills, stars;
    // Golden-ratio steps spread them evenly without a visible pattern.
    auto spread = [](int i, float width) { return (std::fmod(i * 0.618034f, 1.f) - 0.5f) * width; };
    for (int i = 0; i < 7; ++i)
        hills.push_back({spread(i, 5.6f), -6 + i * 1.8f, 1.2f + (i % 3) * 0.5f});
    for (int i = 0; i < 22; ++i)
        stars.push_back({spread(i * 7 + 3, 5.6f), -6.2f + i * 0.57f, 0.6f + (i % 4) * 0.25f});
    BackgroundChain<MoveBg>("Hills", tune::kHillsSpeed, -20, hills, "circle",
                            Color::Rgb8(34, 38, 78), 1.4f);
    BackgroundChain<moveSTarBg>("Stars", tune::kStarsSpeed, -19, stars, "star",
                                Color::Rgb8(120, 130, 200), 0.22f);

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    SceneObject* tap =
        UiText(canvas.hud, "TapToStart", {0, -200}, {900, 140}, "Tap to start", 84, look::kText);

    // The spawner must see the first tap while the mode is still Start, so it runs first.
    SceneObject* spawnerObj = CreateObject("EnamySpawner");
    spawnerObj->SetPosition({0, ViewTop(*camera) + tune::kSpawnAboveView, 0});
    auto* spawner = spawnerObj->AddComponent<EnamyCreatorForAvoidBox>();
    spawner->executionOrder = -10;
    spawner->Min = -tune::kSpawnLimit;
    spawner->Max = tune::kSpawnLimit;
    spawner->EnamyGanarateRate = tune::kStartRate;
    spawner->CoinsGanarateRate = tune::kCoinShare;
    spawner->Enamy_prefab = {
        BoxKind("BoxRed", "rounded_box", Color::Rgb8(255, 84, 104), Color::Rgb8(255, 200, 200)),
        BoxKind("BoxOrange", "box", Color::Rgb8(255, 150, 50), Color::Rgb8(255, 230, 160)),
        BoxKind("BoxPurple", "diamond", Color::Rgb8(180, 100, 255), Color::Rgb8(230, 200, 255)),
    };
    spawner->Coin_prefab = CoinTemplate();

    Player(tap);

    SceneObject* remover = CreateObject("Remover");
    remover->SetLayer(kRemoverLayer);
    remover->SetPosition({0, tune::kRemoverY, 0});
    auto* zone = remover->AddComponent<BoxCollider2D>();
    zone->size = {20, 1};
    zone->isTrigger = true;
    remover->AddComponent<CallToDestroid>();
}

}  // namespace scenes
