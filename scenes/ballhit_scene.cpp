// Ball Hit (build index 1): the player stands under an interception ringed by turning walls and
// fires up at it. A broken interception leaves a diamond (a gift box on every third platform);
// shooting that builds the next platform 9 units higher and the player climbs to it.
#include <cmath>
#include <string>
#include <vector>

#include "core/Actionmanagment.h"
#include "core/DestroyAndDesble.h"
#include "core/TempData.h"
#include "games/ballhit/CamaraController.h"
#include "games/ballhit/Dimand.h"
#include "games/ballhit/Dimond_Effact_Manage.h"
#include "games/ballhit/GameManager_BallHit.h"
#include "games/ballhit/GiftBox_Controller.h"
#include "games/ballhit/GiftBurst.h"
#include "games/ballhit/Interception_Controller.h"
#include "games/ballhit/Platform_Mangamant.h"
#include "games/ballhit/PlayOnActivate.h"
#include "games/ballhit/PlayerController_Ballhit.h"
#include "games/ballhit/Rotation.h"
#include "games/ballhit/UiManager_Ballhit.h"
#include "games/ballhit/Wall_managemant.h"
#include "platform/anim/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/physics/body2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/draw_list.h"
#include "platform/render/particle_burst.h"
#include "platform/render/shape_outline.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/world_text.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"
#include "screens/BackKeyPause.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place. The view is 15 units high (orthographic size
// 7.5) and about 8.4 wide on a phone-shaped screen; the camera keeps the player 2.5 units below
// its centre.
namespace tune {
constexpr float kViewHalfHeight = 7.5f;
constexpr float kCameraSpeed = 5;         // easing factor per second
constexpr float kFirstPlatformY = 1.25f;  // where the manager puts the first platform
constexpr float kInterceptionY = 2.5f;    // in the platform
constexpr float kStandY = -3.5f;          // the standing point, in the platform
constexpr float kInterceptionSize = 1.9f;
constexpr float kCounterFont = 0.85f;  // world units
constexpr float kInnerRadius = 2.0f;   // walls of kind 0
constexpr float kOuterRadius = 2.65f;  // walls of kind 1
constexpr Vec2 kInnerWall{1.3f, 0.3f};
constexpr Vec2 kOuterWall{1.05f, 0.3f};
constexpr float kNearMissMargin = 0.35f;  // the near-miss area reaches this far beyond a wall
constexpr float kPlayerRadius = 0.45f;
constexpr float kPlayerMoveSpeed = 6;  // a 9-unit climb takes 1.5 s
constexpr float kMuzzleY = 0.75f;
constexpr float kBulletRadius = 0.15f;
constexpr float kBoostBulletRadius = 0.22f;
// One 0.02-s step on 1 kg: 11 units per second, so a bullet's one-second flight ends below the
// next platform's walls (12 units up) and the shot after the one that takes a reward is harmless.
constexpr float kBulletForce = 550;
constexpr float kFireRate = 0.18f;
constexpr float kSliderFillSpeed = 0.2f;  // five seconds of holding fill the gauge
constexpr float kDiamondSize = 1.2f;
constexpr float kGiftSize = 1.7f;
constexpr float kGiftSpin = 90;
constexpr int kGiftBurst = 5;  // burst diamonds the opening throws out, plus one
constexpr int kBackdropStars = 400;
constexpr float kBackdropHeight = 9 * 60;  // sixty platforms of stars
}  // namespace tune

namespace colours {
constexpr Color kBackground = Color::Rgb8(18, 20, 44);
constexpr Color kInnerWall = Color::Rgb8(255, 92, 140);
constexpr Color kOuterWall = Color::Rgb8(90, 220, 255);
constexpr Color kPlayer = Color::Rgb8(255, 214, 90);
constexpr Color kBullet = Color::Rgb8(255, 255, 255);
constexpr Color kBoost = Color::Rgb8(255, 140, 40);
constexpr Color kDiamond = Color::Rgb8(110, 240, 255);
constexpr Color kGift = Color::Rgb8(255, 110, 200);
constexpr Color kStar = Color::Rgb8(70, 78, 130);
}  // namespace colours

enum Layer {
    kPlayerLayer = 8,
    kBulletLayer = 9,
    kWallLayer = 10,
    kInterceptionLayer = 11,
    kRewardLayer = 12
};

// Bullets meet walls, interceptions and rewards; walls meet the player too. Nothing else collides.
void SetUpLayers() {
    IsolateLayers({kPlayerLayer, kBulletLayer, kWallLayer, kInterceptionLayer, kRewardLayer});
    Physics2D::SetLayerCollision(kBulletLayer, kWallLayer, true);
    Physics2D::SetLayerCollision(kBulletLayer, kInterceptionLayer, true);
    Physics2D::SetLayerCollision(kBulletLayer, kRewardLayer, true);
    Physics2D::SetLayerCollision(kPlayerLayer, kWallLayer, true);
}

// --- helpers ------------------------------------------------------------------------------

Text* WorldLabel(SceneObject* obj, const std::string& text, float fontSize, Color colour,
                 int order) {
    auto* label = obj->AddComponent<Text>();
    label->text = text;
    label->color = colour;
    // Outside a canvas the widget would draw itself in the middle of the screen; WorldText draws
    // it.
    label->SetEnabled(false);
    auto* world = obj->AddComponent<WorldText>();
    world->fontSize = fontSize;
    world->sortingOrder = order;
    return label;
}

AnimationTrack Track(const std::string& path, TrackProperty property, std::vector<Keyframe> keys) {
    return AnimationTrack{path, property, std::move(keys)};
}

// A copy of a picture that swells and fades, then removes itself.
ObjectTemplate FlashTemplate(const std::string& name, const std::string& shape, Color colour,
                             Vec2 size, float grow, float seconds) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        Sprite2D(&root, shape, colour, size, 14);
        root.AddComponent<DestroyAndDesble>();
        auto* anim = root.AddComponent<Animator>();
        anim->AddState(name,
                       AnimationClip{name,
                                     seconds,
                                     false,
                                     {Track("", TrackProperty::ScaleX, {{0, 1}, {seconds, grow}}),
                                      Track("", TrackProperty::ScaleY, {{0, 1}, {seconds, grow}}),
                                      Track("", TrackProperty::Alpha, {{0, 0.75f}, {seconds, 0}})},
                                     {{seconds, "Destroy_Obj"}}});
        anim->defaultState = name;
    });
}

// A one-shot spray of particles; `selfRemove` for the ones no code removes.
ObjectTemplate BurstTemplate(const std::string& name, int count, float speed, float lifetime,
                             float size, Color colour, bool selfRemove) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        auto* burst = root.AddComponent<ParticleBurst>();
        burst->count = count;
        burst->speed = speed;
        burst->lifetime = lifetime;
        burst->size = size;
        burst->startColor = colour;
        burst->sortingOrder = 20;
        if (selfRemove) {
            root.AddComponent<DestroyAndDesble>();
            auto* anim = root.AddComponent<Animator>();
            anim->AddState(
                name, AnimationClip{
                          name, lifetime + 0.1f, false, {}, {{lifetime + 0.1f, "Destroy_Obj"}}});
            anim->defaultState = name;
        }
    });
}

ObjectTemplate BulletTemplate(const std::string& name, const std::string& tag, float radius,
                              Color colour) {
    return ObjectTemplate(name, [=](SceneObject& root) {
        root.SetTag(tag);
        root.SetLayer(kBulletLayer);
        auto* body = root.AddComponent<Body2D>();
        body->gravityScale = 0;
        body->fixedRotation = true;
        body->bullet = true;
        root.AddComponent<CircleCollider2D>()->radius = radius;
        Sprite2D(&root, "circle", colour, {radius * 2, radius * 2}, 16);
        auto* trail = root.AddComponent<TrailRenderer>();
        trail->time = 0.12f;
        trail->width = radius * 1.6f;
        trail->startColor = colour.WithAlpha(0.7f);
        trail->endColor = colour.WithAlpha(0);
        trail->sortingOrder = 15;
    });
}

ObjectTemplate DiamondTemplate(ObjectTemplate hitFlash) {
    return ObjectTemplate("Dimand", [=](SceneObject& root) {
        root.SetLayer(kRewardLayer);
        root.AddComponent<CircleCollider2D>()->radius = tune::kDiamondSize * 0.45f;
        root.AddComponent<Dimand>()->DimandEffact = hitFlash;
        SceneObject* picture = CreateObject("DimandPicture", &root);
        Sprite2D(picture, "diamond", colours::kDiamond, {tune::kDiamondSize, tune::kDiamondSize},
                 10);
        auto* pulse = picture->AddComponent<Animator>();
        pulse->AddState(
            "Pulse",
            AnimationClip{"Pulse",
                          0.8f,
                          true,
                          {Track("", TrackProperty::ScaleX, {{0, 1}, {0.4f, 1.12f}, {0.8f, 1}}),
                           Track("", TrackProperty::ScaleY, {{0, 1}, {0.4f, 1.12f}, {0.8f, 1}})},
                          {}});
        pulse->defaultState = "Pulse";
    });
}

ObjectTemplate BurstDiamondTemplate() {
    return ObjectTemplate("BurstDimand", [](SceneObject& root) {
        Sprite2D(&root, "diamond", colours::kDiamond, {1.4f, 1.4f}, 13);
        root.AddComponent<Dimond_Effact_Manage>();
    });
}

ObjectTemplate GiftBoxTemplate() {
    return ObjectTemplate("GiftBox", [](SceneObject& root) {
        root.SetLayer(kRewardLayer);
        root.AddComponent<BoxCollider2D>()->size = {tune::kGiftSize * 0.9f, tune::kGiftSize * 0.9f};
        auto* gift = root.AddComponent<GiftBox_Controller>();
        gift->Dimand = BurstDiamondTemplate();
        gift->GlowEffcet_Prefab = FlashTemplate("GiftGlow", "gift", colours::kGift,
                                                {tune::kGiftSize, tune::kGiftSize}, 1.4f, 0.25f);
        root.AddComponent<GiftBurst>()->count = tune::kGiftBurst;

        SceneObject* picture = CreateObject("GiftPicture", &root);  // child 0
        Sprite2D(picture, "gift", colours::kGift, {tune::kGiftSize, tune::kGiftSize}, 10);
        picture->AddComponent<Rotation>()->speed = tune::kGiftSpin;
        SceneObject* counter = CreateObject("GiftCounter", &root);
        counter->SetLocalPosition({0, -0.05f, 0});
        gift->CounterText = WorldLabel(counter, "", tune::kCounterFont, Color::White(), 17);

        auto* anim = root.AddComponent<Animator>();
        anim->AddState(
            "GiftOpan",
            AnimationClip{
                "GiftOpan",
                0.8f,
                false,
                {Track("GiftPicture", TrackProperty::ScaleX, {{0, 1}, {0.15f, 1.4f}, {0.8f, 0}}),
                 Track("GiftPicture", TrackProperty::ScaleY, {{0, 1}, {0.15f, 1.4f}, {0.8f, 0}}),
                 Track("GiftCounter", TrackProperty::Active, {{0, 0}})},
                {{0.05f, "BurstDiamonds"}}});
        anim->SetEnabled(false);
    });
}

// One wall: a pivot at the interception's centre carrying its bar (solid) and its near-miss area
// at `radius`, so turning the pivot carries the bar around the interception.
SceneObject* Wall(SceneObject* interception, const std::string& name, float angle, float radius,
                  Vec2 size, const std::string& shape, Color colour) {
    SceneObject* wall = CreateObject(name, interception);
    wall->SetTag("Wall");
    wall->SetLayer(kWallLayer);
    wall->SetLocalEulerAngles({0, 0, angle});
    auto* body = wall->AddComponent<Body2D>();
    body->type = BodyType::Kinematic;
    // The bar's hit shape is its drawn one: round ends do not kill from their missing corners.
    Collider2D* bar = nullptr;
    if (shape == "capsule") {
        auto* capsule = wall->AddComponent<CapsuleCollider2D>();
        capsule->size = size;
        capsule->vertical = size.y > size.x;
        bar = capsule;
    } else if (shape == "rounded_box") {
        auto* outline = wall->AddComponent<PolygonCollider2D>();
        outline->points = ShapeOutline::RoundedBox(size);
        bar = outline;
    } else {
        auto* box = wall->AddComponent<BoxCollider2D>();
        box->size = size;
        bar = box;
    }
    bar->offset = {0, radius};
    auto* nearMiss = wall->AddComponent<BoxCollider2D>();
    nearMiss->size = {size.x + tune::kNearMissMargin * 2, size.y + tune::kNearMissMargin * 2};
    nearMiss->offset = {0, radius};
    nearMiss->isTrigger = true;
    wall->AddComponent<Rotation>();
    wall->AddComponent<Wall_managemant>();
    SceneObject* picture = CreateObject(name + "Picture", wall);
    picture->SetLocalPosition({0, radius, 0});
    Sprite2D(picture, shape, colour, size, 11);
    wall->SetActive(false);
    return wall;
}

struct InterceptionParts {
    ObjectTemplate diamond, gift, glow, blast;
    Ref<Slider> gauge;
};

ObjectTemplate PlatformTemplate(const InterceptionParts& parts) {
    return ObjectTemplate("Platform", [parts](SceneObject& root) {
        auto* platform = root.AddComponent<Platform_Mangamant>();

        SceneObject* interception = CreateObject("Interception", &root);
        interception->SetLayer(kInterceptionLayer);
        interception->SetLocalPosition({0, tune::kInterceptionY, 0});
        interception->AddComponent<CircleCollider2D>()->radius = tune::kInterceptionSize * 0.5f;
        auto* controller = interception->AddComponent<Interception_Controller>();
        controller->Dimand_Prefab = parts.diamond;
        controller->GiftBox_Prefab = parts.gift;
        controller->GlowEffcet_Prefab = parts.glow;
        controller->Blast_Effcet_Prefab = parts.blast;
        controller->Platform_ = platform;
        controller->slider = parts.gauge;

        SceneObject* picture = CreateObject("InterceptionPicture", interception);  // child 0
        Sprite2D(picture, "circle", Color::Red(),
                 {tune::kInterceptionSize, tune::kInterceptionSize}, 10);
        SceneObject* counter = CreateObject("InterceptionCounter", interception);
        counter->SetLocalPosition({0, -0.05f, 0});
        // Dark figures: the tint runs from red through yellow and green to cyan, all of them
        // bright enough for dark text and too bright for white.
        controller->NumberOfInterception_Text =
            WorldLabel(counter, "", tune::kCounterFont, Color::Rgb8(20, 20, 30), 17);

        for (int i = 0; i < 7; ++i) {
            const float step = 360.f / 7;
            controller->Walls_1.push_back(Wall(interception, "Wall1_" + std::to_string(i), step * i,
                                               tune::kInnerRadius, tune::kInnerWall, "capsule",
                                               colours::kInnerWall));
            controller->Walls_2.push_back(
                Wall(interception, "Wall2_" + std::to_string(i), step * i + step / 2,
                     tune::kOuterRadius, tune::kOuterWall, "rounded_box", colours::kOuterWall));
        }
        interception->SetActive(false);  // the platform shows it when it starts
        platform->Interceptions = {interception};

        SceneObject* stand = CreateObject("StandingPoint", &root);
        stand->SetLocalPosition({0, tune::kStandY, 0});
        platform->PlayerPosList = {stand};
    });
}

ObjectTemplate NearMissTemplate() {
    return ObjectTemplate("NearMiss", [](SceneObject& root) {
        SceneObject* glow = CreateObject("NearMissGlow", &root);    // child 0
        Sprite2D(glow, "star", colours::kBoost, {1.2f, 1.2f}, 18);  // the clip sets its alpha
        SceneObject* label = CreateObject("NearMissText", &root);   // child 1
        WorldLabel(label, "+1", 0.7f, Color::White(), 19);
        root.AddComponent<DestroyAndDesble>();
        auto* anim = root.AddComponent<Animator>();
        anim->AddState(
            "NearMiss",
            AnimationClip{"NearMiss",
                          0.7f,
                          false,
                          {Track("", TrackProperty::PositionY, {{0, 0}, {0.7f, 1.2f}}),
                           Track("NearMissGlow", TrackProperty::Alpha, {{0, 0.6f}, {0.7f, 0}})},
                          {{0.7f, "Destroy_Obj"}}});
        anim->defaultState = "NearMiss";
    });
}

SceneObject* Player(Vec3 at) {
    SceneObject* player = CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(kPlayerLayer);
    player->SetPosition(at);
    auto* body = player->AddComponent<Body2D>();
    body->gravityScale = 0;
    body->fixedRotation = true;
    player->AddComponent<CircleCollider2D>()->radius = tune::kPlayerRadius;

    SceneObject* picture = CreateObject("PlayerPicture", player);
    Sprite2D(picture, "circle", colours::kPlayer,
             {tune::kPlayerRadius * 2, tune::kPlayerRadius * 2}, 12);
    SceneObject* barrel = CreateObject("PlayerBarrel", picture);
    barrel->SetLocalPosition({0, 0.45f, 0});
    Sprite2D(barrel, "triangle", colours::kPlayer, {0.5f, 0.45f}, 11);
    SceneObject* eye = CreateObject("PlayerEye", picture);
    Sprite2D(eye, "circle", colours::kBackground, {0.28f, 0.28f}, 13);
    SceneObject* muzzle = CreateObject("Bullet_Spawn_pos", player);
    muzzle->SetLocalPosition({0, tune::kMuzzleY, 0});

    auto* anim = player->AddComponent<Animator>();
    anim->AddState("Idle", AnimationClip{"Idle", 0.1f, false, {}, {}});
    anim->AddState(
        "Fire",
        AnimationClip{"Fire",
                      0.12f,
                      false,
                      {Track("PlayerPicture", TrackProperty::ScaleY, {{0, 0.82f}, {0.12f, 1}}),
                       Track("PlayerPicture", TrackProperty::ScaleX, {{0, 1.12f}, {0.12f, 1}})},
                      {}});
    anim->defaultState = "Idle";

    auto* pc = player->AddComponent<PlayerController_Ballhit>();
    pc->Bullet_prefab = BulletTemplate("Bullet", "Bullet", tune::kBulletRadius, colours::kBullet);
    pc->BoostBullet_prefab =
        BulletTemplate("BoostBullet", "BoostBullet", tune::kBoostBulletRadius, colours::kBoost);
    pc->BlastEffact_prefab =
        BurstTemplate("PlayerBlast", 40, 5, 0.9f, 0.2f, colours::kPlayer, true);
    pc->Bullet_Spawn_pos = muzzle;
    pc->Bullet_Fire_Force = tune::kBulletForce;
    pc->Bullet_Fire_Rate = tune::kFireRate;
    pc->PlayerMoveSpeed = tune::kPlayerMoveSpeed;
    return player;
}

// Faint stars along the whole climb; golden-ratio steps spread them without a visible pattern.
void Backdrop(float fromY) {
    SceneObject* sky = CreateObject("Backdrop");
    for (int i = 0; i < tune::kBackdropStars; ++i) {
        SceneObject* star = CreateObject("BackdropStar", sky);
        const float x = (std::fmod(i * 0.618034f, 1.f) - 0.5f) * 8.4f;
        const float y = fromY + tune::kBackdropHeight * i / tune::kBackdropStars;
        star->SetLocalPosition({x, y, 20});
        const float size = 0.12f + 0.08f * static_cast<float>(i % 4);
        Sprite2D(star, i % 5 == 0 ? "star" : "circle", colours::kStar, {size, size}, -20);
    }
}

// A full-screen layer of the HUD that catches presses meant for widgets below it: the game's
// panels.
SceneObject* GamePanel(SceneObject* hud, const std::string& name, Color dim) {
    SceneObject* panel = UiPanel(hud, name, {0, 0}, {1, 1}, dim);
    panel->GetComponent<Image>()->raycastTarget = true;
    return panel;
}

}  // namespace

void BuildBallHit() {
    SetUpLayers();
    const Vec3 firstStand{0, tune::kFirstPlatformY + tune::kStandY, 0};
    const Vec3 cameraOffset{0, 2.5f, -10};

    SceneObject* cam = &MainCamera(tune::kViewHalfHeight, colours::kBackground)->Object();
    cam->SetPosition(firstStand + cameraOffset);
    auto* follow = cam->AddComponent<CamaraController>();
    follow->speed = tune::kCameraSpeed;
    follow->offset = cameraOffset;

    RunCoinComponents();

    Backdrop(firstStand.y - 10);

    // --- the canvas: the shared panels, then the game's gauge, boost button, flash and panels ---
    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    canvas.root->GetComponent<BackKeyPause>()->SetEnabled(false);  // Back has its own meaning here
    auto* buttons = canvas.root->AddComponent<UiManager_Ballhit>();
    Ref<UiManager_Ballhit> buttonsRef = buttons;
    auto bind = [buttonsRef](void (UiManager_Ballhit::*op)()) {
        return [buttonsRef, op] {
            if (UiManager_Ballhit* b = buttonsRef.Get()) (b->*op)();
        };
    };

    SceneObject* gaugeObj =
        UiSlider(canvas.hud, "BoostGauge", {0, -860}, {640, 44}, 0, 1, 0, [](float) {
            // Any live interception will do: they all watch the same gauge.
            for (Interception_Controller* ic :
                 Engine::Get().FindAllOfType<Interception_Controller>()) {
                ic->CheckSliderValue();
                break;
            }
        });
    auto* gauge = gaugeObj->GetComponent<Slider>();
    gauge->interactable = false;  // the gauge fills by holding anywhere, never by dragging it
    gauge->disabledColor = Color::White();
    if (gauge->fillRect) gauge->fillRect->GetComponent<Image>()->sprite.color = colours::kBoost;
    if (gauge->handleRect) gauge->handleRect->SetActive(false);
    SceneObject* gaugeLabel =
        UiText(canvas.hud, "BoostGaugeLabel", {0, -800}, {640, 60}, "BOOST", 40, look::kText);

    SceneObject* boostObj = UiButton(canvas.hud, "BoostPower_Btn", {0, -700}, {360, 130},
                                     look::ButtonSprite(colours::kBoost), "BOOST!",
                                     bind(&UiManager_Ballhit::BoostBulletBtn), look::kText);
    boostObj->SetActive(false);
    // The gauge and its button keep to the bottom edge on taller screens.
    for (SceneObject* o : {gaugeObj, gaugeLabel, boostObj}) UiAnchorBottom(o);

    // Opaque white under the clip's alpha, which is multiplied into it.
    SceneObject* blink = UiPanel(canvas.hud, "BlinkEffact", {0, 0}, {1, 1}, Color::White());
    blink->GetComponent<Image>()->color = Color::White().WithAlpha(0);
    blink->AddComponent<DestroyAndDesble>();
    auto* blinkAnim = blink->AddComponent<Animator>();
    blinkAnim->AddState("Blink",
                        AnimationClip{"Blink",
                                      0.35f,
                                      false,
                                      {Track("", TrackProperty::Alpha, {{0, 0.7f}, {0.35f, 0}})},
                                      {{0.35f, "Desble_Obj"}}});
    blink->AddComponent<PlayOnActivate>()->state = "Blink";
    blink->SetActive(false);

    // The game's home panel: any tap outside its buttons starts, like the Play button.
    SceneObject* home = GamePanel(canvas.hud, "Home_Panel", Color{0.03f, 0.04f, 0.10f, 0.55f});
    home->AddComponent<Button>()->onClick = bind(&UiManager_Ballhit::MainPlay_btn);
    UiText(home, "HomeTitle", {0, 700}, {1000, 200}, "BALL HIT", 150, look::kAccent);
    // The hint and Play sit in the free band between the target and the player, the other two
    // buttons below the player, clear of the gauge; the world and the panel both keep the
    // screen's centre, so this holds on every screen shape.
    UiText(home, "HomeHint", {0, 250}, {1000, 90}, "Hold to fire. Miss the walls!", 52,
           look::kText);
    UiButton(home, "MainPlayButton", {0, 60}, {560, 170}, look::ButtonSprite(look::kButton), "Play",
             bind(&UiManager_Ballhit::MainPlay_btn));
    UiButton(home, "RateUsButton", {-205, -500}, {370, 120}, look::ButtonSprite(look::kButtonAlt),
             "Rate us", bind(&UiManager_Ballhit::RateUsBtn));
    UiButton(home, "MoreGameButton", {205, -500}, {370, 120}, look::ButtonSprite(look::kButtonAlt),
             "More games", bind(&UiManager_Ballhit::MoreGameBtn));

    // The game's own game-over panel, shown a second after the player's body is hit. The shared
    // run-over panel comes over it once the run's coins are paid.
    SceneObject* over = GamePanel(canvas.hud, "GameOver_Panel", look::kPanelDim);
    UiText(over, "GameOverTitle", {0, 200}, {1000, 160}, "Game over", 110, look::kText);
    UiButton(over, "GameOverRetryButton", {0, -60}, {560, 160}, look::ButtonSprite(look::kButton),
             "Retry", bind(&UiManager_Ballhit::Retry_btn));
    over->SetActive(false);

    // --- templates and the manager ---
    InterceptionParts parts;
    parts.diamond =
        DiamondTemplate(BurstTemplate("DimandEffact", 26, 4, 0.6f, 0.16f, colours::kDiamond, true));
    parts.gift = GiftBoxTemplate();
    parts.glow = FlashTemplate("InterceptionGlow", "circle", Color::Red(),
                               {tune::kInterceptionSize, tune::kInterceptionSize}, 1.35f, 0.25f);
    parts.blast =
        BurstTemplate("InterceptionBlast", 44, 6, 0.9f, 0.22f, Color::Rgb8(255, 120, 120), false);
    parts.gauge = gauge;

    // The manager sees the first press while the mode is still Start, before anything moves.
    SceneObject* managerObj = CreateObject("GameManager_BallHit");
    auto* manager = managerObj->AddComponent<GameManager_BallHit>();
    manager->executionOrder = -10;
    manager->Interception_1_Prefab = PlatformTemplate(parts);
    manager->NearMiss_Prefab = NearMissTemplate();
    manager->IntearRound_Prefab =
        FlashTemplate("IntearRound", "ring", colours::kBoost,
                      {tune::kInterceptionSize * 1.1f, tune::kInterceptionSize * 1.1f}, 1.6f, 0.3f);
    manager->WallBlastParticle_Prefab =
        BurstTemplate("WallBlast", 30, 5, 0.8f, 0.18f, colours::kBoost, false);
    manager->BlinkEffact = blink;
    manager->Over_Panel = over;
    manager->Home_Panel = home;
    manager->BoostPower_Btn = boostObj->GetComponent<Button>();
    manager->InterpcenSpritelist = {
        Sprite{"circle", Color::White(), ""}, Sprite{"star", Color::White(), ""},
        Sprite{"heart", Color::White(), ""}, Sprite{"blast", Color::White(), ""}};
    manager->BoostPower_particle =
        BurstTemplate("BoostPowerParticle", 50, 3.5f, 1.2f, 0.2f, colours::kBoost, false);
    manager->SliderFillSpeed = tune::kSliderFillSpeed;

    Player(firstStand);
}

}  // namespace scenes
