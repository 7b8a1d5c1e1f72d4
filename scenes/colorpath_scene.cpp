// Color Path (build index 4): a runner on a zig-zag track of blocks seen from above at an angle;
// a tap at each corner turns the runner onto the next piece.
#include <string>
#include <vector>

#include "games/colorpath/CameraRotate.h"
#include "games/colorpath/ChangeColorScript.h"
#include "games/colorpath/CharacterParent.h"
#include "games/colorpath/CoinScript.h"
#include "games/colorpath/Cube3D.h"
#include "games/colorpath/DotColor.h"
#include "games/colorpath/FollowPlayer.h"
#include "games/colorpath/PathCreater.h"
#include "games/colorpath/PathScript.h"
#include "games/colorpath/PlayerMain.h"
#include "games/colorpath/UIManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/body2d.h"
#include "platform/physics/box3d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/iso_block.h"
#include "platform/render/particle_burst.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "scenes/scene_kit.h"
#include "scenes/shared_canvas.h"

using namespace ah;

namespace scenes {
namespace {

// Every tuning value of the game, in one place.
namespace tune {
constexpr float kWidth = 1;          // a piece's width; its ends reach half of it past its length
constexpr float kBlockDepth = 0.7f;  // how tall the blocks look
constexpr float kPadSize = 1.8f;
// Along the pad's axis the two pieces of ground overlap: the pad's square is 1.8 high and centred
// at 1.2, so it ends at 2.1, while a piece reaches 0.5 back past its origin, to 1.9. Raising this
// above 2.6 would open a hole between them.
constexpr float kPadNext = 2.4f;  // the first piece's origin above the pad's
constexpr float kJumpLength = 3;
constexpr float kGapFrom = 1.2f;  // the jump piece's gap, along it
constexpr float kGap = 0.16f;
// The trigger circle is 0.16 across while the ball's picture is 0.34, so touches are judged near
// the ball's middle and the picture can hang over an edge first.
constexpr float kPlayerRadius = 0.08f;
constexpr float kPlayerSpeed = 2;
constexpr float kFollow = 3;
constexpr float kCameraSize = 5.5f;
constexpr float kCoinRadius = 0.17f;
const Color kBlock{0.96f, 0.96f, 0.98f, 1};
}  // namespace tune

// Piece lengths, by template index: the short ones come later in a run. The last template makes
// the first piece of a run; "box_1" pieces never carry a cube.
struct PieceKind {
    const char* name;
    float length;
};
// The list is built once, on the first call. Its order becomes the order of
// PathCreater::pathPrefs, so inserting or moving a kind shifts the template indices, and whichever
// kind stands last supplies a run's first piece.
const std::vector<PieceKind>& Kinds() {
    static const std::vector<PieceKind> kinds = {
        {"path_short", 1.5f}, {"path_2", 2.0f},    {"box_1", 2.5f},
        {"path_3", 3.0f},     {"path_long", 3.5f},
    };
    return kinds;
}

enum Layer { kPlayerLayer = 8, kTrackLayer = 9 };

// The player-track pair is switched on after the isolation, as the exception to it. Whatever the
// player has to touch (pieces, end areas, coins, the gap) must therefore be on kTrackLayer.
void SetUpLayers() {
    IsolateLayers({kPlayerLayer, kTrackLayer});
    Physics2D::SetLayerCollision(kPlayerLayer, kTrackLayer, true);
}

// Moves the whole object to the track layer, not just the new box. The offset is the centre of the
// box in the object's own space, so a box from a to b needs size b - a and offset (a + b) / 2.
BoxCollider2D* Area(SceneObject* obj, Vec2 size, Vec2 offset) {
    obj->SetLayer(kTrackLayer);
    auto* box = obj->AddComponent<BoxCollider2D>();
    box->size = size;
    box->offset = offset;
    box->isTrigger = true;
    return box;
}

// The top is the height of the upper face and the depth is how far the sides go down from it:
// track blocks use 0 and 0.7, the cube 0.45 and 0.45 so that it stands on the track. One object
// may carry several blocks, as the jump piece does.
IsoBlock* Block(SceneObject* obj, Vec2 size, Vec2 offset, float top, float depth, Color colour,
                int order) {
    auto* b = obj->AddComponent<IsoBlock>();
    b->size = size;
    b->offset = offset;
    b->top = top;
    b->depth = depth;
    b->color = colour;
    b->sortingOrder = order;
    return b;
}

ObjectTemplate CoinTemplate() {
    return ObjectTemplate("Coin", [](SceneObject& root) {
        root.SetTag("Junk");
        root.SetLayer(kTrackLayer);
        // The radius is half the picture's 0.34, so the trigger matches the drawn coin at its
        // normal scale.
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->radius = tune::kCoinRadius;
        trigger->isTrigger = true;
        root.AddComponent<CoinScript>();
        Sprite2D(&root, "coin", Color::Rgb8(255, 204, 51),
                 {tune::kCoinRadius * 2, tune::kCoinRadius * 2}, 8);
        auto* anim = root.AddComponent<Animator>();
        anim->AddState(
            "Idle", AnimationClip{"Idle",
                                  1.2f,
                                  true,
                                  {{"", TrackProperty::ScaleX, {{0, 1}, {0.6f, 0.3f}, {1.2f, 1}}}},
                                  {}});
        anim->AddState("Collect", AnimationClip{"Collect",
                                                0.5f,
                                                false,
                                                {{"", TrackProperty::ScaleX, {{0, 1}, {0.5f, 2}}},
                                                 {"", TrackProperty::ScaleY, {{0, 1}, {0.5f, 2}}},
                                                 {"", TrackProperty::Alpha, {{0, 1}, {0.5f, 0}}}},
                                                {}});
        // Nothing leads out of Collect, so a collected coin stays in the clip's last frame,
        // doubled in size and fully transparent.
        anim->AddTransition({"", "Collect", "Call", true, false});
        anim->defaultState = "Idle";
    });
}

// The end of a piece: leaving it schedules the piece's removal.
void EndArea(SceneObject& piece, float length) {
    SceneObject* end = CreateObject("End", &piece);
    // The area runs from length - 0.3 to length + 0.5, which is the piece's far edge. For a length
    // of 2 that is 1.7 to 2.5, so a runner that turns at the corner, at 2, is inside it.
    Area(end, {tune::kWidth, 0.8f}, {0, length + 0.1f});
}

// The obstacle cube standing on a piece; reshaped or removed when the piece is laid.
void ObstacleCube(SceneObject& piece, float along) {
    SceneObject* cube = CreateObject("Cube", &piece);
    cube->SetTag("Cube");
    // The cube stands off the middle line: at 0.3 with half a width of 0.13 it covers 0.17 to 0.43
    // across the piece. A player circle of radius 0.08 on the middle line clears it until the cube
    // is reshaped.
    cube->SetLocalPosition({0.3f, along, 0});
    Block(cube, {0.26f, 0.26f}, {}, 0.45f, 0.45f, Color::Rgb8(60, 60, 80), 2);
    // The box has the same measures as the drawn block. It is a 3D collider, so the 2D layer rules
    // set up above do not govern it.
    cube->AddComponent<BoxCollider3D>()->size = {0.26f, 0.26f, 0.45f};
    cube->AddComponent<Cube3D>();
}

// The builder captures the kind and the coin template by value, because both arrive as references
// and the coin is a local of the scene builder; the template can then be kept and used after that
// function returns.
ObjectTemplate PieceTemplate(const PieceKind& kind, const ObjectTemplate& coin) {
    return ObjectTemplate(kind.name, [kind, coin](SceneObject& root) {
        const float L = kind.length, w = tune::kWidth;
        root.SetTag("Path");
        Area(&root, {w, L + w}, {0, L / 2});
        Block(&root, {w, L + w}, {0, L / 2}, 0, tune::kBlockDepth, tune::kBlock, 0);
        auto* ps = root.AddComponent<PathScript>();
        // The size is the step to the next origin, without the half widths at the ends. With a
        // length of 2 the area runs from -0.5 to 2.5 but the size says 2, so a next piece starting
        // there shares the square corner from 1.5 to 2.5, whichever way it turns by a right angle.
        ps->size = {0, L, 0};
        ps->Coins_prefab = coin;

        EndArea(root, L);
        ObstacleCube(root, L / 2);
        // The corner this piece starts at, and its dot that shows how well it was taken.
        SceneObject* holder = CreateObject("Tarkhoniyu", &root);
        SceneObject* dot = CreateObject("Dot", holder);
        Sprite2D(dot, "circle", Color::Rgb8(215, 215, 230), {0.24f, 0.24f}, 4);
        dot->AddComponent<DotColor>()->SetEnabled(false);
        auto* pulse = dot->AddComponent<Animator>();
        pulse->AddState("Pulse",
                        AnimationClip{"Pulse",
                                      0.4f,
                                      false,
                                      {{"", TrackProperty::ScaleX, {{0, 1.8f}, {0.4f, 1}}},
                                       {"", TrackProperty::ScaleY, {{0, 1.8f}, {0.4f, 1}}}},
                                      {}});
        pulse->defaultState = "Pulse";
        // Both the colour script and this animator start disabled, so the pulse does not play when
        // the piece is created. Once enabled, it starts in its default state and shrinks the dot
        // from 1.8 to its normal scale in 0.4 seconds.
        pulse->SetEnabled(false);
        SceneObject* spot = CreateObject("CoinPos", &root);
        // At 0.55 of the length the coin stands nearly beside the cube at 0.5, yet they do not
        // overlap as built: the coin reaches 0.17 from the middle line, just where the cube
        // begins.
        spot->SetLocalPosition({0, L * 0.55f, 0});
        ps->Coinspos = {spot};
        // The corner marker: shown once the piece knows its turn.
        SceneObject* marker = CreateObject("Marker", &root);
        // The renderer is off but the object stays active. The glow below has a renderer of its
        // own, so showing the marker means enabling both.
        Sprite2D(marker, "ring", Color::White().WithAlpha(0.55f), {0.5f, 0.5f}, 3)
            ->SetEnabled(false);
        SceneObject* glow = CreateObject("MarkerGlow", marker);
        Sprite2D(glow, "ring", Color::White().WithAlpha(0.25f), {0.75f, 0.75f}, 3)
            ->SetEnabled(false);
    });
}

// A piece with a gap to jump: touching the gap's "Finish" area on the ground ends the run.
ObjectTemplate JumpTemplate(const ObjectTemplate& coin) {
    // Jump pieces get no corner dot and no marker, so code that looks those children up on a piece
    // must cope with their absence.
    return ObjectTemplate("Jump", [coin](SceneObject& root) {
        const float L = tune::kJumpLength, w = tune::kWidth;
        // The track is split into two stretches, -0.5 to 1.2 and 1.36 to 3.5, giving blocks 1.7
        // and 2.14 long centred at 0.35 and 2.43.
        const float a0 = -w / 2, a1 = tune::kGapFrom, b0 = tune::kGapFrom + tune::kGap,
                    b1 = L + w / 2;
        root.SetTag("Path");
        // The piece's own area spans the gap as well, so a player in the air over it is still on
        // the piece.
        Area(&root, {w, L + w}, {0, L / 2});
        Block(&root, {w, a1 - a0}, {0, (a0 + a1) / 2}, 0, tune::kBlockDepth, tune::kBlock, 0);
        Block(&root, {w, b1 - b0}, {0, (b0 + b1) / 2}, 0, tune::kBlockDepth, tune::kBlock, 0);
        auto* ps = root.AddComponent<PathScript>();
        ps->size = {0, L, 0};
        ps->Coins_prefab = coin;
        EndArea(root, L);
        // The cube and the coin spot both lie at 2.4, about a unit past the gap's far edge at
        // 1.36, which leaves room to land before them.
        ObstacleCube(root, 2.4f);
        SceneObject* gap = CreateObject("Finish", &root);
        gap->SetTag("Finish");
        Area(gap, {w, tune::kGap}, {0, tune::kGapFrom + tune::kGap / 2});
        SceneObject* spot = CreateObject("CoinPos", &root);
        spot->SetLocalPosition({0, 2.4f, 0});
        ps->Coinspos = {spot};
    });
}

SceneObject* Player(SceneObject* track, SceneObject* rig) {
    SceneObject* player = CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(kPlayerLayer);
    // The start lies on the pad, which covers 0.3 to 2.1, and short of its end area, which begins
    // at 1.8. The height equals the rig's, so the view starts level with the player.
    player->SetPosition({0, 1.46f, 4.9f});
    auto* body = player->AddComponent<Body2D>();
    // The track is seen from above, so gravity would drag the player across it instead of down
    // onto it.
    body->gravityScale = 0;
    body->fixedRotation = true;
    auto* shape = player->AddComponent<CircleCollider2D>();
    shape->radius = tune::kPlayerRadius;
    shape->isTrigger = true;
    auto* pm = player->AddComponent<PlayerMain>();
    pm->moveSpeed = tune::kPlayerSpeed;
    pm->trans = track;
    pm->cameraParent = rig;
    auto* trail = player->AddComponent<TrailRenderer>();
    trail->time = 3;
    trail->width = 0.18f;
    trail->startColor = Color::White().WithAlpha(0.85f);
    trail->endColor = Color::White().WithAlpha(0);
    trail->minVertexDistance = 0.05f;
    // The trail is drawn over the coins at 8, and the burst at 19 stays just under the ball at 20
    // and its core at 21.
    trail->sortingOrder = 9;
    auto* burst = player->AddComponent<ParticleBurst>();
    burst->playOnAwake = false;
    burst->count = 28;
    burst->speed = 2.2f;
    burst->lifetime = 0.7f;
    burst->size = 0.09f;
    burst->startColor = Color::White();
    burst->sortingOrder = 19;
    auto* anim = player->AddComponent<Animator>();
    anim->AddState("Run", AnimationClip{"Run", 0, false, {}, {}});
    // In the air the ball grows, as if coming up towards the camera.
    // In the air the ball grows, as if coming up towards the camera. Two copies of the clip, so
    // that a jump right after another one plays again.
    for (const char* state : {"Jump", "JumpAgain"})
        anim->AddState(
            state,
            AnimationClip{state,
                          0.3f,
                          false,
                          {{"Ball", TrackProperty::ScaleX, {{0, 1}, {0.15f, 1.7f}, {0.3f, 1}}},
                           {"Ball", TrackProperty::ScaleY, {{0, 1}, {0.15f, 1.7f}, {0.3f, 1}}}},
                          {}});
    anim->AddTransition({"", "Jump", "jump", true, true});
    // Successive jumps can swap between the two states. No transition returns to Run, and none is
    // needed for the look, since both clips end with the ball at scale 1.
    anim->AddTransition({"Jump", "JumpAgain", "jump", true, true});
    anim->defaultState = "Run";

    // The picture is a child so that the jump clip scales it alone; the trigger circle on the
    // player keeps its radius in the air.
    SceneObject* ball = CreateObject("Ball", player);
    Sprite2D(ball, "circle", Color::White(), {0.34f, 0.34f}, 20);
    SceneObject* core = CreateObject("Core", ball);
    Sprite2D(core, "circle", Color::Rgb8(40, 40, 60), {0.14f, 0.14f}, 21);
    // This second animator writes to the core while the player's writes to the ball, so the two
    // never set the same property.
    auto* bob = ball->AddComponent<Animator>();
    bob->AddState(
        "Bob", AnimationClip{"Bob",
                             0.5f,
                             true,
                             {{"Core", TrackProperty::ScaleX, {{0, 1}, {0.25f, 1.35f}, {0.5f, 1}}}},
                             {}});
    bob->defaultState = "Bob";
    bob->SetEnabled(false);
    return player;
}

}  // namespace

// The order follows the references: the rig before the camera and the follower, the coin template
// before the pieces that copy it, the track and pad before the creator, and the texts before the
// UIManager that points at them.
void BuildColorPath() {
    SetUpLayers();

    const std::vector<Color> palette = {
        Color::Rgb8(255, 112, 150), Color::Rgb8(60, 200, 190), Color::Rgb8(255, 165, 70),
        Color::Rgb8(150, 115, 255), Color::Rgb8(150, 220, 90), Color::Rgb8(90, 170, 255),
    };

    // The rig follows the player; the camera under it turns and zooms.
    SceneObject* rig = CreateObject("CameraParent");
    rig->SetPosition({0, 1.46f, 0});
    Camera* camera = MainCamera(tune::kCameraSize, Color::Rgb8(18, 16, 30));
    camera->Object().SetParent(rig, false);
    camera->Object().SetLocalPosition({0, 0, -10});
    camera->Object().AddComponent<CameraRotate>();

    // The background: a wash in the scheme's colour, dimmed so the track stands out, and a few
    // bubbles that take the colour too.
    SceneObject* wash = CreateObject("Background", rig);
    SpriteRenderer* washSprite = Sprite2D(wash, "box", palette[3], {80, 80}, -100);
    SceneObject* dim = CreateObject("BackgroundDim", rig);
    // Black at 0.55 leaves 45 percent of the wash: the starting 150, 115, 255 shows as about 68,
    // 52, 115. The bubbles sort above this layer and are not dimmed.
    Sprite2D(dim, "box", Color{0, 0, 0, 0.55f}, {80, 80}, -99);
    std::vector<Ref<SpriteRenderer>> bubbles;
    const Vec3 spots[] = {{-2.2f, 3.5f, 1.4f},
                          {2.4f, 1.2f, 0.9f},
                          {-1.6f, -3.8f, 1.1f},
                          {2.0f, -2.6f, 1.6f},
                          {0.4f, 5.4f, 0.7f}};
    for (const Vec3& s : spots) {
        SceneObject* b = CreateObject("Bubble", rig);
        // The third number of a spot is the bubble's diameter, not a depth.
        b->SetLocalPosition({s.x, s.y, 0});
        bubbles.push_back(Sprite2D(b, "circle", palette[3].WithAlpha(0.35f), {s.z, s.z}, -98));
    }

    SceneObject* lights = CreateObject("Lights");
    SceneObject* l1 = CreateObject("Light1", lights);
    SceneObject* l2 = CreateObject("Light2", lights);
    auto* light1 = l1->AddComponent<IsoLight>();
    auto* light2 = l2->AddComponent<IsoLight>();
    // Mixing in 40 percent white turns 60, 200, 190 into about 138, 222, 216.
    light1->color = Color::Lerp(palette[1], Color::White(), 0.4f);
    light2->color = Color::Lerp(palette[1], Color::White(), 0.4f);

    SceneObject* scheme = CreateObject("ColorScheme");
    auto* colours = scheme->AddComponent<ChangeColorScript>();
    colours->bgcolors = palette;
    colours->bgMaterial = washSprite;
    colours->animationImages = bubbles;
    colours->light1 = light1;
    colours->light2 = light2;
    colours->speed = 10;
    auto* flash = scheme->AddComponent<Animator>();
    // Both clips are empty, so the states change nothing on screen; they give the Play trigger
    // somewhere to go.
    flash->AddState("Idle", AnimationClip{"Idle", 0, false, {}, {}});
    flash->AddState("Play", AnimationClip{"Play", 0, false, {}, {}});
    flash->AddTransition({"", "Play", "Play", true, true});
    flash->defaultState = "Idle";

    RunCoinComponents();

    // The track: the start pad first, then the pieces the creator lays.
    SceneObject* track = CreateObject("PathContainer");
    SceneObject* pad = CreateObject("Circle", track);
    // The pad carries the same tag, script and end area as a piece, so it can be handled as the
    // first one, but it has no coin, cube or marker.
    pad->SetTag("Path");
    Area(pad, {tune::kPadSize, tune::kPadSize}, {0, 1.2f});
    Block(pad, {tune::kPadSize, tune::kPadSize}, {0, 1.2f}, 0, tune::kBlockDepth, tune::kBlock, 0);
    pad->AddComponent<PathScript>()->size = {0, tune::kPadNext, 0};
    SceneObject* padEnd = CreateObject("End", pad);
    // Covers 1.8 to 2.1, the last strip of the pad up to its far edge.
    Area(padEnd, {tune::kPadSize, 0.3f}, {0, 1.95f});

    ObjectTemplate coin = CoinTemplate();
    SceneObject* creatorObj = CreateObject("PathCreater");
    auto* creator = creatorObj->AddComponent<PathCreater>();
    for (const PieceKind& k : Kinds()) creator->pathPrefs.push_back(PieceTemplate(k, coin));
    creator->jumpPref = JumpTemplate(coin);
    creator->PathContainer = track;
    creator->circle = pad;

    SceneObject* player = Player(track, rig);
    auto* follow = rig->AddComponent<FollowPlayer>();
    follow->player = player;
    follow->speed = tune::kFollow;

    // The character buttons: only their state is kept here.
    SceneObject* characters = CreateObject("Characters");
    CreateObject("Title", characters);
    for (const char* name : {"Character1", "Character2"}) {
        SceneObject* button = CreateObject(name, characters);
        auto* ring = CreateObject("Ring", button)->AddComponent<Animator>();
        ring->AddState(
            "Spin", AnimationClip{
                        "Spin", 2, true, {{"", TrackProperty::RotationZ, {{0, 0}, {2, 360}}}}, {}});
        ring->defaultState = "Spin";
    }
    CreateObject("Back", characters);
    characters->AddComponent<CharacterParent>();

    SharedCanvas canvas = BuildSharedCanvas(CanvasKind::Game);
    SceneObject* tap =
        UiText(canvas.hud, "TabToStart", {0, -300}, {900, 140}, "Tap to start", 84, look::kText);
    // A child of the start text, so hiding that one hides the hint too.
    UiText(tap, "HowTo", {0, -130}, {980, 90}, "Tap at each corner to turn", 44, look::kText);
    SceneObject* playing = UiPanel(canvas.hud, "GamePlay", {0, 0}, {1, 1}, Color::Clear());
    // The perfect-score text lies under this panel, so it cannot show until the panel is
    // activated.
    playing->SetActive(false);
    SceneObject* perfect =
        UiText(playing, "PerfectScore", {0, 520}, {900, 140}, "", 76, look::kAccent);
    auto* pop = perfect->AddComponent<Animator>();
    // The single key holds the text transparent until the first On. That clip also ends at zero
    // alpha, so no way back to Idle is needed.
    pop->AddState("Idle",
                  AnimationClip{"Idle", 0, false, {{"", TrackProperty::Alpha, {{0, 0}}}}, {}});
    pop->AddState("On", AnimationClip{"On",
                                      1.0f,
                                      false,
                                      {{"", TrackProperty::ScaleX, {{0, 1.4f}, {0.2f, 1}}},
                                       {"", TrackProperty::ScaleY, {{0, 1.4f}, {0.2f, 1}}},
                                       {"", TrackProperty::Alpha, {{0, 1}, {0.7f, 1}, {1, 0}}}},
                                      {}});
    pop->AddTransition({"", "On", "on", true, true});
    pop->defaultState = "Idle";

    auto* screen = canvas.root->AddComponent<UIManager>();
    screen->TabToStart = tap;
    screen->gamePlayObj = playing;
    screen->perfectScoreText = perfect->GetComponent<Text>();
    screen->ispreLoadedTemp = false;
}

}  // namespace scenes
