// Bodies: gravity, body types, forces, mass, code moves, activation and the Box2D body's life.
#include <box2d/box2d.h>

#include "physics_fixture.h"

namespace ah::testing {
namespace {

TEST_F(PhysicsTest, ADynamicBodyFallsAtTheSemiImplicitEulerRate) {
    SceneObject* ball = engine.CreateObject("Ball");
    ball->SetPosition({0, 100, 2});
    ball->AddComponent<Body2D>();
    const int n = 50;
    Frames(n);
    // v_n = -g n dt, y_n = y0 - g dt² n(n+1)/2 for Box2D's integrator.
    const float g = 9.81f;
    EXPECT_NEAR(BodyOf(ball).Velocity().y, -g * n * kStep, 1e-3f);
    EXPECT_NEAR(ball->Position().y, 100 - g * kStep * kStep * n * (n + 1) / 2, 1e-3f);
    EXPECT_FLOAT_EQ(ball->Position().z, 2) << "z is kept as the content set it";
    EXPECT_EQ(ball->Position().x, 0);
}

TEST_F(PhysicsTest, GravityScaleAndWorldGravityShapeTheFall) {
    SceneObject* half = engine.CreateObject("Half");
    half->AddComponent<Body2D>()->gravityScale = 0.5f;
    SceneObject* floating = engine.CreateObject("Floating");
    floating->AddComponent<Body2D>()->gravityScale = 0;
    Frames(10);
    EXPECT_NEAR(BodyOf(half).Velocity().y, -0.5f * 9.81f * 10 * kStep, 1e-4f);
    EXPECT_EQ(floating->Position().y, 0);

    Physics2D::SetGravity({3, 0});
    BodyOf(floating).SetGravityScale(1);
    Frames(10);
    EXPECT_NEAR(BodyOf(floating).Velocity().x, 3 * 10 * kStep, 1e-4f);
    EXPECT_NEAR(BodyOf(floating).Velocity().y, 0, 1e-6f);
}

TEST_F(PhysicsTest, StaticStaysAndKinematicMovesByItsVelocityOnly) {
    SceneObject* wall = MakeBox("Wall", {0, 5}, {1, 1}, true, BodyType::Static);
    SceneObject* lift = MakeBox("Lift", {0, 0}, {1, 1}, true, BodyType::Kinematic);
    BodyOf(lift).SetVelocity({1, 2});
    BodyOf(wall).SetVelocity({5, 5});
    Frames(50);
    EXPECT_EQ(wall->Position(), Vec3(0, 5, 0));
    EXPECT_NEAR(lift->Position().x, 1, 1e-4f);
    EXPECT_NEAR(lift->Position().y, 2, 1e-4f);
    EXPECT_EQ(BodyOf(lift).Velocity(), Vec2(1, 2)) << "no gravity on kinematic bodies";
}

TEST_F(PhysicsTest, AddForceActsForOneStepAndImpulseAtOnce) {
    SceneObject* o = engine.CreateObject("Puck");
    auto* body = o->AddComponent<Body2D>();
    body->gravityScale = 0;
    body->mass = 2;
    body->AddForce({10, 0});  // before the body exists: kept for its first step
    Frames(1);
    EXPECT_NEAR(body->Velocity().x, 10 * kStep / 2, 1e-6f);
    Frames(3);
    EXPECT_NEAR(body->Velocity().x, 10 * kStep / 2, 1e-6f) << "a force lasts one step";

    body->AddImpulse({4, 0});
    EXPECT_NEAR(body->Velocity().x, 0.1f + 2, 1e-5f) << "an impulse is instant";
    body->SetMass(4);
    body->AddImpulse({0, 4});
    EXPECT_NEAR(body->Velocity().y, 1, 1e-5f);
    body->AddForce({0, 40});
    Frames(1);
    EXPECT_NEAR(body->Velocity().y, 1 + 40 * kStep / 4, 1e-5f);
}

TEST_F(PhysicsTest, MassIsTheBodysWholeMassWhateverTheColliderArea) {
    SceneObject* big = MakeBox("Big", {0, 0}, {4, 4});
    auto& body = BodyOf(big);
    body.gravityScale = 0;
    body.mass = 3;
    Frames(1);
    EXPECT_NEAR(body.NativeBody()->GetMass(), 3, 1e-5f);
    big->SetLocalScale({2, 2, 1});  // the fixture is remade; the mass must not follow its area
    Frames(1);
    EXPECT_NEAR(body.NativeBody()->GetMass(), 3, 1e-5f);
    EXPECT_NEAR(body.NativeBody()->GetLocalCenter().x, 0, 1e-6f);
}

TEST_F(PhysicsTest, FieldsSetAfterAddComponentAndBeforeTheStepCount) {
    SceneObject* o = engine.CreateObject("Late");
    auto* body = o->AddComponent<Body2D>();
    auto* box = o->AddComponent<BoxCollider2D>();
    body->type = BodyType::Kinematic;
    body->SetVelocity({0, 1});
    body->SetAngularVelocity(90);
    box->size = {2, 3};
    o->SetPosition({4, 4, 0});
    EXPECT_FALSE(body->HasBody());
    Frames(1);
    ASSERT_TRUE(body->HasBody());
    EXPECT_EQ(body->NativeBody()->GetType(), b2_kinematicBody);
    EXPECT_NEAR(body->AngularVelocity(), 90, 1e-3f);
    EXPECT_NEAR(o->Position().y, 4 + kStep, 1e-5f);
    EXPECT_NEAR(o->EulerAngles().z, 90 * kStep, 1e-3f);
    const auto* shape =
        static_cast<const b2PolygonShape*>(body->NativeBody()->GetFixtureList()->GetShape());
    EXPECT_NEAR(shape->m_vertices[2].x - shape->m_vertices[0].x, 2, 1e-5f);
    EXPECT_NEAR(shape->m_vertices[2].y - shape->m_vertices[0].y, 3, 1e-5f);
}

TEST_F(PhysicsTest, ATransformWrittenByCodeMovesTheBody) {
    SceneObject* o = MakeBox("Moved", {0, 0}, {1, 1});
    BodyOf(o).gravityScale = 0;
    Frames(1);
    o->SetPosition({5, -3, 7});
    o->SetEulerAngles({0, 0, 90});
    Frames(1);
    b2Body* b = BodyOf(o).NativeBody();
    EXPECT_NEAR(b->GetPosition().x, 5, 1e-5f);
    EXPECT_NEAR(b->GetPosition().y, -3, 1e-5f);
    EXPECT_NEAR(b->GetAngle(), 3.14159265f / 2, 1e-5f);
    EXPECT_EQ(o->Position(), Vec3(5, -3, 7));

    // A static collider without a Body2D follows its parent's moves too.
    SceneObject* parent = engine.CreateObject("Parent");
    SceneObject* child = MakeBox("Child", {1, 0}, {1, 1}, false);
    child->SetParent(parent);
    Frames(1);
    parent->SetPosition({10, 0, 0});
    Frames(1);
    b2Body* cb = PhysicsWorld2D::Current()->NativeWorld().GetBodyList();
    bool found = false;
    for (; cb; cb = cb->GetNext())
        if (cb->GetType() == b2_staticBody && std::abs(cb->GetPosition().x - 11) < 1e-4f)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(PhysicsTest, SetTypeFreezesAndReleasesABody) {
    SceneObject* o = MakeBox("Crate", {0, 50}, {1, 1});
    auto& body = BodyOf(o);
    Frames(10);
    ASSERT_LT(body.Velocity().y, 0);
    body.SetType(BodyType::Static);
    const float y = o->Position().y;
    Frames(10);
    EXPECT_EQ(o->Position().y, y);
    EXPECT_EQ(body.Velocity(), Vec2(0, 0));
    EXPECT_EQ(body.Type(), BodyType::Static);

    body.SetType(BodyType::Dynamic);
    Frames(10);
    EXPECT_NEAR(body.Velocity().y, -9.81f * 10 * kStep, 1e-4f);
    EXPECT_NEAR(body.NativeBody()->GetMass(), 1, 1e-6f) << "the mass comes back with the type";
    EXPECT_LT(o->Position().y, y);
}

TEST_F(PhysicsTest, DeactivatingDisablesTheBodyAndActivatingResumesIt) {
    SceneObject* o = MakeBox("Sleeper", {0, 50}, {1, 1});
    Frames(5);
    const Vec2 v = BodyOf(o).Velocity();
    o->SetActive(false);
    const float y = o->Position().y;
    Frames(5);
    EXPECT_EQ(o->Position().y, y);
    EXPECT_FALSE(BodyOf(o).NativeBody()->IsEnabled());
    o->SetActive(true);
    Frames(1);
    EXPECT_TRUE(BodyOf(o).NativeBody()->IsEnabled());
    EXPECT_NEAR(BodyOf(o).Velocity().y, v.y - 9.81f * kStep, 1e-4f);
}

TEST_F(PhysicsTest, BodiesAreMadeOnePerObjectAndGoWithTheirObject) {
    SceneObject* a = MakeBox("A", {0, 0}, {1, 1});
    a->AddComponent<CircleCollider2D>();  // a second shape on the same body
    SceneObject* b = MakeBox("B", {5, 0}, {1, 1}, false);
    Frames(1);
    auto& world = *PhysicsWorld2D::Current();
    EXPECT_EQ(world.BodyCount(), 2u);
    EXPECT_EQ(BodyOf(a).NativeBody()->GetFixtureList()->GetNext() != nullptr, true);

    engine.Destroy(a);
    Frames(1);
    EXPECT_EQ(world.BodyCount(), 1u);

    // Without its last collider the static body goes too.
    engine.Destroy(b->GetComponent<BoxCollider2D>());
    Frames(1);
    EXPECT_EQ(world.BodyCount(), 0u);
}

TEST_F(PhysicsTest, RemovingTheBody2DLeavesAStaticCollider) {
    SceneObject* ground = MakeGround();
    SceneObject* crate = MakeBox("Crate", {0, 5}, {1, 1});
    Frames(10);
    engine.Destroy(crate->GetComponent<Body2D>());
    Frames(1);
    const Vec3 p = crate->Position();
    Frames(20);
    EXPECT_EQ(crate->Position(), p);
    EXPECT_EQ(PhysicsWorld2D::Current()->BodyCount(), 2u);
    (void)ground;
}

TEST_F(PhysicsTest, CopyingALiveObjectCopiesItsBodySettingsAndVelocity) {
    SceneObject* o = MakeBox("Original", {0, 0}, {1, 1});
    BodyOf(o).gravityScale = 0;
    BodyOf(o).SetVelocity({2, 0});
    Frames(1);
    SceneObject* copy = engine.Instantiate(*o, {0, 10, 0});
    Frames(1);
    ASSERT_NE(copy->GetComponent<Body2D>(), nullptr);
    EXPECT_NE(BodyOf(copy).NativeBody(), BodyOf(o).NativeBody());
    EXPECT_NEAR(BodyOf(copy).Velocity().x, 2, 1e-5f);
    EXPECT_NEAR(copy->Position().y, 10, 1e-5f);
    EXPECT_EQ(PhysicsWorld2D::Current()->BodyCount(), 2u);
}

TEST_F(PhysicsTest, APersistentBodySurvivesASceneLoadAndTheSceneBodiesGo) {
    engine.RegisterScene("Next", 1, [] {});
    SceneObject* keeper = MakeBox("Keeper", {0, 10}, {1, 1});
    MakeBox("Local", {5, 10}, {1, 1});
    Frames(1);
    engine.KeepAcrossScenes(keeper);
    ASSERT_TRUE(engine.LoadSceneNow("Next"));
    EXPECT_EQ(PhysicsWorld2D::Current()->BodyCount(), 1u);
    const float y = keeper->Position().y;
    Frames(5);
    EXPECT_LT(keeper->Position().y, y);
}

TEST_F(PhysicsTest, BadNumbersAreRefusedWithAMessage) {
    SceneObject* o = MakeBox("Odd", {0, 0}, {1, 1});
    Frames(1);
    BodyOf(o).SetVelocity({NAN, 0});
    BodyOf(o).SetMass(-1);
    BodyOf(o).AddForce({INFINITY, 0});
    o->SetPosition({NAN, 0, 0});
    Frames(2);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "SetVelocity on \"Odd\" ignored"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "SetMass on \"Odd\" ignored"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "AddForce on \"Odd\" ignored"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "non-finite position"));
    EXPECT_TRUE(std::isfinite(BodyOf(o).NativeBody()->GetPosition().x));
    EXPECT_NEAR(BodyOf(o).NativeBody()->GetMass(), 1, 1e-6f);
}

}  // namespace
}  // namespace ah::testing
