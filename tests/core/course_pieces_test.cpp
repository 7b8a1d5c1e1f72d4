// The pieces the endless games share: the colour comparison, the body of code-moved objects and
// the remover that rides with the camera.
#include "core/CameraRemover.h"
#include "core/ColorMatch.h"
#include "platform/engine/camera.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/moved_body2d.h"
#include "tests/core/program_fixture.h"

namespace {

TEST(ColorMatch, EqualWithinHalfAnEightBitStepOnEveryChannel) {
    const ah::Color base = ah::Color::Rgb8(40, 200, 120);
    // The two distances lie on either side of the limit of 0.5 / 255: a channel off by 0.4 of a
    // step still matches, one off by 0.6 does not.
    const float d = 0.4f / 255.f, far = 0.6f / 255.f;
    struct Case {
        ah::Color other;
        bool same;
    } cases[] = {
        {base, true},
        {{base.r + d, base.g - d, base.b + d, base.a - d}, true},
        {{base.r + far, base.g, base.b, base.a}, false},
        {{base.r, base.g, base.b - far, base.a}, false},
        {base.WithAlpha(0.5f), false},
        {ah::Color::Rgb8(41, 200, 120), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorMatch::Same(base, c.other), c.same);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(ColorMatch::Same(c.other, base), c.same);
    }
}

// Removes what it touches and counts the new blocks it asks for.
class TestRemover : public CameraRemover {
    AH_COMPONENT(TestRemover)
public:
    int newBlocks = 0;

protected:
    // Returning the touched object itself marks that object for removal, whether the contact was
    // solid or a trigger.
    ah::SceneObject* Removes(ah::SceneObject& touched, bool) override { return &touched; }
    void NewBlock() override { ++newBlocks; }
};

class Touches : public ah::SceneComponent {
    AH_COMPONENT(Touches)
public:
    int overlaps = 0;
    void OnOverlapBegin(ah::SceneObject&) override { ++overlaps; }
};

class CoursePieces : public ProgramTest {
protected:
    ah::SceneObject* cam = nullptr;
    TestRemover* remover = nullptr;

    // The extra objects are created inside the same Load call as the camera and the remover, so
    // they belong to the same scene.
    void Build(const std::function<void()>& extra) {
        Load([&] {
            cam = ah::CreateObject("Main Camera");
            cam->SetTag("MainCamera");
            cam->SetPosition({0, 0, -10});
            cam->AddComponent<ah::Camera>();
            ah::SceneObject* r = ah::CreateObject("Remover");
            r->AddComponent<ah::MovedBody2D>();
            r->AddComponent<ah::BoxCollider2D>()->size = {6, 0.5f};
            remover = r->AddComponent<TestRemover>();
            // With the camera at y = 0, this puts the remover at y = -6, well below anything the
            // tests place.
            remover->Offset = {0, -6};
            extra();
        });
    }
};

TEST_F(CoursePieces, RemoverRidesWithTheCameraAndReplacesEachSolidOnce) {
    // These references turn false once their object is destroyed, so the loop can test them safely
    // where a raw pointer would dangle.
    ah::Ref<ah::SceneObject> block, coin;
    Build([&] {
        // A block of two colliders meets the remover twice: it still goes once and asks for
        // one block.
        block = ah::CreateObject("Block");
        block->SetPosition({0, 3, 0});
        for (float x : {-1.f, 1.f}) {
            auto* shape = block->AddComponent<ah::BoxCollider2D>();
            shape->size = {1.5f, 0.4f};
            shape->offset = {x, 0};
        }
        coin = ah::CreateObject("Coin");
        coin->SetPosition({2, 5, 0});
        auto* t = coin->AddComponent<ah::CircleCollider2D>();
        t->isTrigger = true;
    });
    Frames(2);
    EXPECT_NEAR(remover->Object().Position().y, -6, 1e-4);
    EXPECT_TRUE(block && coin);

    // The camera climbs; the remover follows it into the block, then the coin.
    for (int i = 0; i < 120 && (block || coin); ++i) {
        // At 0.1 a frame, 120 frames lift the remover by up to 12, from -6 to 6. That takes it
        // past the block at 3 and the coin at 5, and the loop stops early once both are gone.
        cam->Translate({0, 0.1f, 0});
        Frames(1);
    }
    EXPECT_FALSE(block);
    EXPECT_FALSE(coin);
    EXPECT_EQ(remover->newBlocks, 1) << "a trigger touch removes without asking for a block";
    EXPECT_NEAR(remover->Object().Position().x, 0, 1e-3) << "solid contacts do not push it";
}

TEST_F(CoursePieces, CodeMovedTriggerNoticesStaticObjects) {
    Touches* touches = nullptr;
    Build([&] {
        ah::SceneObject* wall = ah::CreateObject("Wall");
        wall->SetPosition({0, 2, 0});
        // The wall gets a collider and no body, which makes it the static side of the contact.
        wall->AddComponent<ah::BoxCollider2D>();
        ah::SceneObject* head = ah::CreateObject("Head");
        head->AddComponent<ah::MovedBody2D>();
        head->AddComponent<ah::CircleCollider2D>()->isTrigger = true;
        touches = head->AddComponent<Touches>();
    });
    ah::SceneObject* head = ah::Engine::Get().Find("Head");
    // Sixty steps of 0.05 carry the head from 0 to 3, through the wall at 2 and out beyond it. One
    // overlap in total means the touch is reported when it begins and not again on each frame
    // inside.
    for (int i = 0; i < 60; ++i) {
        head->Translate({0, 0.05f, 0});
        Frames(1);
    }
    EXPECT_EQ(touches->overlaps, 1);
    EXPECT_NEAR(head->Position().y, 3, 1e-3) << "it goes where the code puts it, and no faster";
}

}  // namespace
