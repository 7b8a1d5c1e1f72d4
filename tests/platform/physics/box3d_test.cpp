// The engine's own axis-aligned 3D boxes, and the polygon splitter behind PolygonCollider2D.
#include "platform/physics/box3d.h"

#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/polygon_split.h"

namespace ah::testing {
namespace {

using Events = std::vector<std::string>;

class Box3DTest : public PhysicsTest {
protected:
    SceneObject* Cube(const std::string& name, Vec3 pos, bool trigger = false,
                      Vec3 size = {1, 1, 1}) {
        SceneObject* o = engine.CreateObject(name);
        o->SetPosition(pos);
        auto* box = o->AddComponent<BoxCollider3D>();
        box->size = size;
        box->isTrigger = trigger;
        o->AddComponent<ContactLog>();
        return o;
    }
};

TEST_F(Box3DTest, TriggerBoxesReportBeginAndEndToBoth) {
    SceneObject* gate = Cube("Gate", {0, 0, 5}, true);
    SceneObject* runner = Cube("Runner", {0, 0, 0});
    Frames(1);
    EXPECT_TRUE(LogOf(gate).events.empty());
    runner->SetPosition({0.2f, 0.1f, 4.5f});
    Frames(1);
    EXPECT_EQ(LogOf(gate).events, (Events{"begin Runner"}));
    EXPECT_EQ(LogOf(runner).events, (Events{"begin Gate"}));
    Frames(3);
    EXPECT_EQ(LogOf(gate).events.size(), 1u) << "a lasting overlap begins once";
    runner->SetPosition({0, 0, 10});
    Frames(1);
    EXPECT_EQ(LogOf(gate).events, (Events{"begin Runner", "end Runner"}));
    EXPECT_EQ(LogOf(runner).events, (Events{"begin Gate", "end Gate"}));
}

TEST_F(Box3DTest, SolidBoxesHitWithTheOverlapCentreAndTheLeastPenetrationAxis) {
    SceneObject* lower = Cube("Lower", {0, 0, 0});
    SceneObject* upper = Cube("Upper", {0.5f, 0.8f, 0});
    upper->SetEulerAngles({0, 0, 45});  // rotation is ignored
    Frames(1);
    ASSERT_EQ(LogOf(lower).hits.size(), 1u);
    ASSERT_EQ(LogOf(upper).hits.size(), 1u);
    const Hit& forLower = LogOf(lower).hits[0];
    const Hit& forUpper = LogOf(upper).hits[0];
    EXPECT_EQ(forLower.other, upper);
    EXPECT_NEAR(forLower.point.x, 0.25f, 1e-5f);
    EXPECT_NEAR(forLower.point.y, 0.4f, 1e-5f);
    EXPECT_EQ(forUpper.normal, Vec2(0, 1)) << "out of the lower box, towards the upper";
    EXPECT_EQ(forLower.normal, Vec2(0, -1));
    Frames(2);
    EXPECT_EQ(LogOf(lower).hits.size(), 1u);
}

TEST_F(Box3DTest, ScaleCentreActiveFlagAndRemovalDecide) {
    SceneObject* a = Cube("A", {0, 0, 0}, true);
    SceneObject* b = Cube("B", {2, 0, 0});
    Frames(1);
    EXPECT_TRUE(LogOf(a).events.empty());
    a->SetLocalScale({3, 1, 1});  // reaches x = 1.5, B starts at 1.5: touching is not overlapping
    Frames(1);
    EXPECT_TRUE(LogOf(a).events.empty());
    a->GetComponent<BoxCollider3D>()->center = {0.1f, 0, 0};  // scaled: shifts 0.3
    Frames(1);
    EXPECT_EQ(LogOf(a).events, (Events{"begin B"}));

    b->SetActive(false);
    Frames(1);
    EXPECT_EQ(LogOf(a).events, (Events{"begin B", "end B"}));
    EXPECT_EQ(LogOf(b).events, (Events{"begin A"})) << "the inactive side hears nothing";
    b->SetActive(true);
    Frames(1);
    EXPECT_EQ(LogOf(a).events.back(), "begin B");

    engine.Destroy(b);
    Frames(2);
    EXPECT_EQ(LogOf(a).events, (Events{"begin B", "end B", "begin B"}))
        << "no end from a removed object";

    SceneObject* c = Cube("C", {1, 0, 0});
    Frames(1);
    engine.Destroy(c->GetComponent<BoxCollider3D>());
    Frames(2);
    EXPECT_EQ(LogOf(a).events.back(), "end C") << "removing only the box ends its overlaps";
}

TEST(PolygonSplitterTest, PartsCoverThePolygonAndFitBox2D) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        size_t minParts, maxParts;
    };
    const std::vector<Case> cases = {
        {"convex square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
        {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, 4},
        {"convex decagon", {}, 8, 8},
        {"closed ring with a repeated first point", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 1, 1},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0, 0},
        {"bowtie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0, 0},
    };
    for (Case c : cases) {
        if (c.points.empty()) {
            for (int i = 0; i < 10; ++i)
                c.points.push_back({std::cos(i * 0.6283185f), std::sin(i * 0.6283185f)});
        }
        const auto parts = PolygonSplitter::ConvexParts(c.points, 0.005f, 1e-6f);
        EXPECT_GE(parts.size(), c.minParts) << c.name;
        EXPECT_LE(parts.size(), c.maxParts) << c.name;
        float area = 0;
        for (const auto& p : parts) {
            EXPECT_TRUE(PolygonSplitter::IsConvex(p)) << c.name;
            EXPECT_LE(p.size(), 8u) << c.name;
            area += PolygonSplitter::DoubleArea(p) / 2;
        }
        if (!parts.empty()) {
            EXPECT_NEAR(area, std::abs(PolygonSplitter::DoubleArea(c.points)) / 2, 1e-4f) << c.name;
        }
    }
}

}  // namespace
}  // namespace ah::testing
