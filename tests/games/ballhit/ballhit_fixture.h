#pragma once
// Ball Hit through the whole application, headless on virtual time: helpers to reach the current
// platform, clear its walls, hold the screen and count shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Actionmanagment.h"
#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/ballhit/GameManager_BallHit.h"
#include "games/ballhit/Interception_Controller.h"
#include "games/ballhit/Platform_Mangamant.h"
#include "games/ballhit/PlayerController_Ballhit.h"
#include "games/ballhit/Rotation.h"
#include "platform/device/vibrator.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/slider.h"
#include "screens/UiManager.h"
#include "tests/support/harness.h"

namespace ah::test {

class BallHitTest : public ::testing::Test {
protected:
    BallHitTest() : h(Harness::Options{.scene = "BallHit", .seed = 1}) {
        Vibrator::Clear();
        manager = GameManager_BallHit::Inst.Get();
    }

    PlayerController_Ballhit* Player() const {
        SceneObject* p = h.Object("Player");
        return p ? p->GetComponent<PlayerController_Ballhit>() : nullptr;
    }
    Platform_Mangamant* Platform() const {
        return manager && manager->CurratPlatform
                   ? manager->CurratPlatform->GetComponent<Platform_Mangamant>()
                   : nullptr;
    }
    Interception_Controller* Interception() const {
        Platform_Mangamant* p = Platform();
        if (!p || p->Interceptions.empty() || !p->Interceptions[0]) return nullptr;
        return p->Interceptions[0]->GetComponent<Interception_Controller>();
    }
    static std::vector<SceneObject*> ActiveWalls(const Interception_Controller& ic) {
        std::vector<SceneObject*> out;
        for (const auto* walls : {&ic.Walls_1, &ic.Walls_2})
            for (const Ref<SceneObject>& w : *walls)
                if (w && w->ActiveSelf()) out.push_back(w.Get());
        return out;
    }
    /// Takes every wall away, so that each shot reaches the interception.
    void ClearWalls() {
        Interception_Controller* ic = Interception();
        ASSERT_TRUE(ic);
        for (SceneObject* w : ActiveWalls(*ic)) w->SetActive(false);
    }
    /// The first tap, on the home panel: the panel goes and the run starts.
    void StartRun() {
        h.Tap(540, 1100);
        ASSERT_EQ(MainGameManager::gameMode, GameMode::Play);
        ASSERT_FALSE(h.Object("Home_Panel")->ActiveSelf());
    }
    /// Until the count-up has shown the whole counter and the player stands at its point.
    void WaitForCountUp() {
        ASSERT_TRUE(h.RunUntil(
            [&] {
                Interception_Controller* ic = Interception();
                return ic && ic->CountUp() >= ic->InterceptionCounter && Player()->IsCanFire;
            },
            5));
    }
    void Hold() { h.Hold(540, 900); }
    /// From the start of a run to the boost's slow motion: the gauge filled and its button pressed.
    void StartBoostSlowMotion() {
        StartRun();
        WaitForCountUp();
        Slider* gauge = Interception()->slider.Get();
        gauge->SetValue(gauge->maxValue);
        ASSERT_TRUE(h.TapUi("BoostPower_Btn"));
        ASSERT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    }
    /// Shots fired so far: every shot vibrates for 10 ms.
    static size_t Shots() {
        auto r = Vibrator::Requests();
        return static_cast<size_t>(std::count(r.begin(), r.end(), 10));
    }
    std::string CounterText() const {
        Interception_Controller* ic = Interception();
        return ic && ic->NumberOfInterception_Text ? ic->NumberOfInterception_Text->text : "";
    }
    static int LogCount(const std::string& text) {
        int n = 0;
        for (const LogLine& l : Log::Captured())
            if (l.text == text) ++n;
        return n;
    }
    size_t Named(const std::string& name) {
        size_t n = 0;
        for (SceneObject* o : h.engine().AllObjects())
            if (o->Name() == name && o->IsAlive() && !o->IsRemovalPending() &&
                o->ActiveInHierarchy())
                ++n;
        return n;
    }

    Harness h;
    GameManager_BallHit* manager = nullptr;
};

}  // namespace ah::test
