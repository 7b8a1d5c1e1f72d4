/*
 * Each frame first looks for the starting tap, which begins the repeating speed-up, and then, in
 * play, adds to a timer that spawns one object when it runs out. Speed and EnamyGanarateRate are
 * the shared state: IncreseHardess raises them and the spawn code reads them.
 */
#include "games/avoidbox/EnamyCreatorForAvoidBox.h"

#include "core/MainGameManager.h"
#include "core/MoveDowun.h"
#include "core/TempData.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

EnamyCreatorForAvoidBox::EnamyCreatorForAvoidBox() {
    Schedulable("IncreseHardess", &EnamyCreatorForAvoidBox::IncreseHardess);
}

void EnamyCreatorForAvoidBox::OnFrame() {
    GameMode mode = MainGameManager::gameMode;
    const bool tap = ah::Input::PointerDown();
    // The player may already have turned this tap into Play: the mode seen last frame tells.
    if (tap && mode == GameMode::Play && m_previousMode == GameMode::Start) mode = GameMode::Start;
    // The real mode is stored, not the corrected one, so a tap in the next frame of play does not
    // start the schedule again.
    m_previousMode = MainGameManager::gameMode;
    if (tap && mode == GameMode::Start) ScheduleRepeating("IncreseHardess", 2, 2);

    if (mode != GameMode::Play) return;
    TimeCounter += ah::Time::DeltaTime();
    // At rate 1 the gap is 10 seconds; ten raises later, at rate 2, it is 5.
    if (TimeCounter > 10 / EnamyGanarateRate) {
        TimeCounter = 0;
        int d = ah::Random::Range(0, 10);
        // A CoinsGanarateRate of 2 gives coins for draws 0, 1 and 2, three in ten; a negative
        // value gives none.
        if (CoinsGanarateRate >= static_cast<float>(d))
            GanarteCoin();
        else
            GanarteEnamy();
    }
}

void EnamyCreatorForAvoidBox::IncreseHardess() {
    Speed += 0.2f;
    EnamyGanarateRate += 0.1f;
}

void EnamyCreatorForAvoidBox::GanarteCoin() {
    TempData::HowMuchCreated_Data_c += 1;
    if (!Coin_prefab.IsSet()) return;
    float x = ah::Random::Range(Min, Max);
    ah::SceneObject* coin =
        ah::Instantiate(Coin_prefab, {x, Object().Position().y, 0}, ah::Quat::Identity());
    // The speed is copied at spawn, so later raises reach only new objects.
    if (auto* move = coin->GetComponent<MoveDowun>()) move->Speed = Speed;
}

void EnamyCreatorForAvoidBox::GanarteEnamy() {
    if (Enamy_prefab.empty()) return;
    const ah::ObjectTemplate& kind =
        Enamy_prefab[ah::Random::Range(0, static_cast<int>(Enamy_prefab.size()))];
    float x = ah::Random::Range(Min, Max);
    ah::SceneObject* box =
        ah::Instantiate(kind, {x, Object().Position().y, 0}, ah::Quat::Identity());
    if (auto* move = box->GetComponent<MoveDowun>()) move->Speed = Speed;
    // One factor for both axes keeps the box's proportions.
    float s = ah::Random::Range(0.1f, 0.4f);
    box->SetLocalScale({s, s, 1});
}
