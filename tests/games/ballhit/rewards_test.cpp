// Ball Hit rewards: a broken interception's diamond, the gift box and its burst of diamonds.
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "games/ballhit/Dimond_Effact_Manage.h"
#include "games/ballhit/GiftBox_Controller.h"
#include "platform/crypto/envelope.h"
#include "server/BackEndSide.h"
#include "tests/games/ballhit/ballhit_fixture.h"

namespace ah::test {
namespace {

// The distinct texts a label shows over the frames of `seconds`, or until `done`.
template <class Done>
std::vector<std::string> Watch(Harness& h, const std::function<std::string()>& label, Done done,
                               double seconds) {
    // Only changes are recorded: the frames "3", "3", "2", "" give {"3", "2"}. An empty text means
    // the label's object is gone and is skipped. A text that comes back after another would be
    // listed again, so the result also shows the order of the count.
    std::vector<std::string> seen;
    for (double t = 0; t < seconds && !done(); t += 1 / 60.0) {
        h.Frame();
        std::string now = label();
        if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
    }
    return seen;
}

// The interception is set up by hand so that the result doesn't depend on the random start. The
// trigger stays held from the first hit until the climb is over, so the same stream of shots
// breaks the interception and then takes the diamond.
TEST_F(BallHitTest, ANormalInterceptionBreaksOnItsCthHitAndItsDiamondPaysAndBuildsTheNextPlatform) {
    StartRun();
    ClearWalls();
    WaitForCountUp();
    Interception_Controller* ic = Interception();
    ic->isItLast = false;
    ic->InterceptionCounter = 3;
    // The label is set along with the counter because the test watches the text, which would
    // otherwise show the old number until the first hit.
    ic->NumberOfInterception_Text->SetText("3");
    // The Ref turns empty when the object is destroyed, which is how the test notices the break.
    // The raw pointer ic must not be read after that.
    Ref<SceneObject> interception = &ic->Object();
    const Vec3 at = interception->Position();
    Ref<SceneObject> first = manager->CurratPlatform;
    const int created = TempData::HowMuchCreated_Data_c;

    Hold();
    std::vector<std::string> texts = Watch(
        h,
        [&] {
            // The check keeps the label from being read in the frame in which the interception
            // breaks; the empty string returned then is ignored by Watch.
            return interception ? interception->Child(1)->GetComponent<Text>()->text
                                : std::string();
        },
        [&] { return !interception; }, 3);
    // "0" is never shown, because the third hit removes the object instead of counting its label
    // down.
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1"})) << "the third hit breaks it";
    ASSERT_FALSE(interception);
    SceneObject* diamond = h.engine().Find("Dimand");
    ASSERT_TRUE(diamond);
    EXPECT_EQ(diamond->Position(), at);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, created + 1);
    EXPECT_EQ(Named("InterceptionBlast"), 1u);
    EXPECT_FALSE(manager->BoostPower);
    EXPECT_EQ(Actionmanagment::gm_c, 0);

    // The next shot takes the diamond.
    ASSERT_TRUE(h.RunUntil([&] { return Actionmanagment::gm_c > 0; }, 2));
    EXPECT_EQ(Actionmanagment::gm_c, 1);
    EXPECT_EQ(LogCount("<color=Yellow>Call</color>"), 1);
    EXPECT_EQ(h.Object("RunCoinsText")->GetComponent<Text>()->text, "1");
    EXPECT_FALSE(h.engine().Find("Dimand"));
    EXPECT_EQ(Named("DimandEffact"), 1u);
    ASSERT_NE(manager->CurratPlatform.Get(), first.Get());
    EXPECT_NEAR(manager->CurratPlatform->Position().y - first->Position().y, 9, 1e-4);

    // Still held: the shot behind the one that took the diamond flies out harmlessly.
    ASSERT_TRUE(h.RunUntil(
        [&] { return h.Object("Player")->Position() == Platform()->PlayerPosList[0]->Position(); },
        2));
    EXPECT_EQ(MainGameManager::gameMode, GameMode::Play);
    h.Release();
    // The old platform's three seconds are already running during the climb, so 1.3 s more still
    // finds it there and a further 0.3 s passes the end.
    h.RunFor(2.8 - 1.5);
    EXPECT_TRUE(first) << "the old platform stays for three seconds";
    h.RunFor(0.3);
    EXPECT_FALSE(first);
    EXPECT_EQ(Actionmanagment::gm_c, 1);
}

// With 12 on the interception and a gift number of 10, the labels run 12, 11, 10, and the third
// hit, which would bring 9, swaps the interception for a box that starts at 10.
TEST_F(BallHitTest, AGiftInterceptionTurnsIntoAGiftBoxWhichOpensOnHitNPlusOneAndPaysFiveCoinsOnce) {
    StartRun();
    ClearWalls();
    WaitForCountUp();
    Interception_Controller* ic = Interception();
    ic->isItLast = true;
    ic->HowMuchNumberSfterGivenGift = 10;
    ic->InterceptionCounter = 12;
    ic->NumberOfInterception_Text->SetText("12");
    Ref<SceneObject> interception = &ic->Object();
    const Vec3 at = interception->Position();
    Ref<SceneObject> first = manager->CurratPlatform;
    // This is read before anything is built, because the next position moves up as soon as a new
    // platform exists.
    const Vec3 next = manager->NextPlatformPosition();

    Hold();
    std::vector<std::string> texts = Watch(
        h,
        [&] {
            return interception ? interception->Child(1)->GetComponent<Text>()->text
                                : std::string();
        },
        [&] { return !interception; }, 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"12", "11", "10"}))
        << "hit 12 - 9 = 3 makes the box";
    auto* gift = h.engine().FindOfType<GiftBox_Controller>();
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->Object().Position(), at);
    EXPECT_EQ(gift->NumberOfGiftCounter, 10);
    Ref<SceneObject> box = &gift->Object();

    // Ten hits count the box down; the eleventh opens it.
    std::vector<int> counts;
    while (box && Actionmanagment::gm_c == 0 && counts.size() < 400) {
        h.Frame();
        // As in Watch, only changes are kept, so frames between two hits add nothing.
        if (counts.empty() || counts.back() != gift->NumberOfGiftCounter)
            counts.push_back(gift->NumberOfGiftCounter);
    }
    // Ten hits take the count from 10 to 0, which makes eleven values. The hit after that changes
    // no number but pays, and the payment ends the loop.
    EXPECT_EQ(counts, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(gift->CounterText->text, "0");
    // The loop stops on the first frame with a coin, so finding five here means that all of them
    // were paid within that one frame.
    ASSERT_EQ(Actionmanagment::gm_c, 5);
    EXPECT_EQ(LogCount("<color=Yellow>Call</color>"), 5);
    EXPECT_TRUE(Player()->GiftOpan);
    EXPECT_FALSE(Player()->IsCanFire);

    // Held, the player fires nothing; shots that reach the open box still pay nothing.
    const size_t shots = Shots();
    h.RunFor(0.1);
    EXPECT_EQ(Shots(), shots);
    // FireBullet is called directly because the held trigger no longer shoots, and the open box
    // still has to be hit.
    Player()->FireBullet();
    h.RunFor(0.2);
    Player()->FireBullet();
    h.RunFor(0.1);
    // Six burst diamonds on a ring: 0, 60, ... 300 degrees, 1.5 to 2.5 from the centre.
    std::set<int> angles;
    for (auto* burst : h.engine().FindAllOfType<Dimond_Effact_Manage>()) {
        const Vec2 p = burst->FirstPos;
        EXPECT_GE(p.Length(), 1.5f - 1e-4f);
        EXPECT_LE(p.Length(), 2.5f + 1e-4f);
        // With x passed first, the angle is measured from the upward axis towards the right: (2,
        // 0) gives 90. A point to the upper left gives -60, which the next line turns into 300.
        // Rounding absorbs the float error before the set compares whole degrees.
        int deg = static_cast<int>(std::lround(std::atan2(p.x, p.y) * 180 / 3.14159265));
        angles.insert((deg + 360) % 360);
    }
    EXPECT_EQ(angles, (std::set<int>{0, 60, 120, 180, 240, 300}));
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, 5) << "the burst counts the box's five coins";

    ASSERT_TRUE(h.RunUntil([&] { return !box; }, 1));
    EXPECT_EQ(Actionmanagment::gm_c, 5) << "later hits on the open box pay nothing";
    EXPECT_FALSE(Player()->GiftOpan);
    EXPECT_NEAR(manager->CurratPlatform->Position().y, next.y, 1e-4);
    // A second platform built by the extra shots would put this 18 above the stored position
    // instead of 9.
    EXPECT_NEAR(manager->NextPlatformPosition().y, next.y + 9, 1e-4) << "one new platform only";
    EXPECT_TRUE(first);
    h.RunFor(3.1);
    EXPECT_FALSE(first);
    h.Release();
}

// The run earns one coin from an interception that breaks on its first hit, then ends on a wall.
// The test plays the server: it opens the upload, checks it and answers with a balance.
TEST_F(BallHitTest, TheRunsCoinsAreUploadedAsDD_BallHitAndTheBalanceReachesTheRunOverPanel) {
    StartRun();
    ClearWalls();
    WaitForCountUp();
    Interception()->isItLast = false;
    Interception()->InterceptionCounter = 1;
    Hold();
    ASSERT_TRUE(h.RunUntil([] { return Actionmanagment::gm_c == 1; }, 3));
    h.Release();
    // Up on the next platform the fire is held into its walls.
    ASSERT_TRUE(h.RunUntil(
        [&] { return h.Object("Player")->Position() == Platform()->PlayerPosList[0]->Position(); },
        3));
    Hold();
    ASSERT_TRUE(h.RunUntil([] { return MainGameManager::gameMode == GameMode::Over; }, 60));
    h.Release();
    // The list is rebuilt from the request log on each call, so the same lambda serves both the
    // wait and the final count.
    auto uploads = [&] {
        std::vector<std::string> bodies;
        for (const auto& r : h.http().Requests())
            if (r.url.ends_with("playGame/")) bodies.push_back(r.body);
        return bodies;
    };
    ASSERT_TRUE(h.RunUntil([&] { return !uploads().empty(); }, 2));
    const auto sent = crypto::OpenEnvelope(uploads()[0], BackEndSide::ProtocolKey);
    ASSERT_TRUE(sent.ok());
    const nlohmann::json body = nlohmann::json::parse(sent.value->plaintext);
    // The defaults make a missing field fail the comparison instead of throwing.
    EXPECT_EQ(body.value("game", ""), "DD_BallHit");
    EXPECT_EQ(body.value("junkdata", 0), 1);

    // The balance of 11 differs from the run's single coin, so the label can only show 11 if it
    // comes from this answer.
    const std::string answer =
        nlohmann::json{{"success", true}, {"junkdata", 11}, {"time", ""}, {"endtime", ""}}.dump();
    h.http().Respond("playGame/",
                     {true, 200, crypto::SealEnvelope(answer, BackEndSide::ProtocolKey), ""});
    ASSERT_TRUE(h.RunUntil([&] { return h.Object("Over_Panel")->ActiveSelf(); }, 2));
    EXPECT_EQ(h.Object("TotalCoinsText")->GetComponent<Text>()->text, "11");
    EXPECT_EQ(uploads().size(), 1u) << "one run, one upload";
}

TEST_F(BallHitTest, ABurstDiamondFliesToItsPointThenShrinksAway) {
    // The box stands away from the origin, so a burst diamond's local and world positions differ;
    // its target is compared with the local one.
    auto* box = Instantiate(
        ObjectTemplate("Box", [](SceneObject& root) { root.AddComponent<GiftBox_Controller>(); }),
        {1, 2, 0});
    auto* gift = box->GetComponent<GiftBox_Controller>();
    gift->Dimand = ObjectTemplate(
        "Burst", [](SceneObject& root) { root.AddComponent<Dimond_Effact_Manage>(); });
    const int created = TempData::HowMuchCreated_Data_c;
    gift->DimonDCreatore(2);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, created + 2);
    // An argument of 2 makes three diamonds but adds 2 to the created count, just as the gift
    // box's five coins come with a burst of six.
    ASSERT_EQ(box->ChildCount(), 3u);
    SceneObject* burst = box->Child(1);
    EXPECT_EQ(burst->LocalScale(), (Vec3{0.3f, 0.3f, 0.3f}));
    const Vec2 target = burst->GetComponent<Dimond_Effact_Manage>()->FirstPos;
    // The second diamond sits at 60 degrees although there are only three, so the step is fixed
    // and not 360 divided by their number.
    EXPECT_NEAR(std::atan2(target.x, target.y) * 180 / 3.14159265, 60, 1e-3);
    h.RunFor(0.45);
    EXPECT_NEAR(burst->LocalPosition().x, target.x, 1e-4);
    EXPECT_NEAR(burst->LocalPosition().y, target.y, 1e-4);
    EXPECT_EQ(burst->LocalScale().x, 0.3f);
    h.RunFor(0.2);
    EXPECT_EQ(burst->LocalScale(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(burst->IsAlive()) << "it shrinks away and goes with the box";

    // By the same rule -1 makes no diamond, yet it still adds -1 to the created count, which goes
    // from 2 above the start to 1.
    gift->DimonDCreatore(-1);
    EXPECT_EQ(box->ChildCount(), 3u);
    EXPECT_EQ(TempData::HowMuchCreated_Data_c, created + 1);
}

}  // namespace
}  // namespace ah::test
