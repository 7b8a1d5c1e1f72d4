/*
 * Spawns objects for both halves through three chains of scheduled calls: red, blue, and a ramp
 * that makes the game harder. The manager's startgame event makes the first call of each chain,
 * and a call in Play schedules its own successor. A call that lands outside Play sets an ended
 * flag instead, and OnFrame restarts that chain when play returns. Both halves run through
 * CreateObj and share Speed and EnamyRate.
 */
#include "games/twocars/TwoCars_EnamyAndCoinsGanarete.h"

#include <sstream>

#include "core/MainGameManager.h"
#include "core/MoveDowun.h"
#include "core/TempData.h"
#include "games/twocars/TwoCar_GameManager.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"

namespace {

bool Playing() {
    return MainGameManager::gameMode == GameMode::Play;
}

}  // namespace

TwoCars_EnamyAndCoinsGanarete::TwoCars_EnamyAndCoinsGanarete() {
    // These names must match the strings given to Schedule and CancelScheduled, as the chains are
    // run by name.
    Schedulable("CreateRedObj", &TwoCars_EnamyAndCoinsGanarete::CreateRedObj);
    Schedulable("CreateBlueObj", &TwoCars_EnamyAndCoinsGanarete::CreateBlueObj);
    Schedulable("DecreseEnamyRate", &TwoCars_EnamyAndCoinsGanarete::DecreseEnamyRate);
}

TwoCars_EnamyAndCoinsGanarete::TwoCars_EnamyAndCoinsGanarete(const TwoCars_EnamyAndCoinsGanarete& o)
    : ah::SceneComponent(o),
      RedObj_Templates(o.RedObj_Templates),
      BlueObj_Templates(o.BlueObj_Templates),
      Pos_R(o.Pos_R),
      Pos_B(o.Pos_B),
      Speed(o.Speed),
      EnamyRate(o.EnamyRate) {
    // A copy registers its own methods and takes over only the settings. Subscription tokens and
    // ended flags stay behind; it subscribes for itself in OnStarted.
    Schedulable("CreateRedObj", &TwoCars_EnamyAndCoinsGanarete::CreateRedObj);
    Schedulable("CreateBlueObj", &TwoCars_EnamyAndCoinsGanarete::CreateBlueObj);
    Schedulable("DecreseEnamyRate", &TwoCars_EnamyAndCoinsGanarete::DecreseEnamyRate);
}

void TwoCars_EnamyAndCoinsGanarete::OnStarted() {
    // The manager sets inst in its OnCreated, so the lookup waits until OnStarted. Without a
    // manager nothing is subscribed, and no chain ever gets its first call.
    TwoCar_GameManager* manager = TwoCar_GameManager::inst.Get();
    if (!manager) {
        ah::Log::Error("Two Cars: the spawner finds no TwoCar_GameManager; nothing will spawn");
        return;
    }
    ah::Ref<TwoCars_EnamyAndCoinsGanarete> self = this;
    m_tokenRed = manager->startgame.Subscribe([self] {
        if (auto* s = self.Get()) s->CreateRedObj();
    });
    m_tokenBlue = manager->startgame.Subscribe([self] {
        if (auto* s = self.Get()) s->CreateBlueObj();
    });
    m_tokenRamp = manager->startgame.Subscribe([self] {
        if (auto* s = self.Get()) s->DecreseEnamyRate();
    });
}

void TwoCars_EnamyAndCoinsGanarete::OnFrame() {
    if (!Playing()) return;
    // Back in play after a pause that outlasted a pending call: the chains go on.
    if (m_redEnded) {
        // Cleared as the chain restarts; left set, it would start a further chain every frame and
        // the spawns would pile up.
        m_redEnded = false;
        ScheduleNext("CreateRedObj");
    }
    if (m_blueEnded) {
        m_blueEnded = false;
        ScheduleNext("CreateBlueObj");
    }
    if (m_rampEnded) {
        m_rampEnded = false;
        Schedule("DecreseEnamyRate", 1);
    }
}

void TwoCars_EnamyAndCoinsGanarete::OnRemoved() {
    // Pending calls and subscriptions are both dropped, so neither a timer nor a later startgame
    // reaches a removed spawner.
    CancelScheduled("CreateRedObj");
    CancelScheduled("CreateBlueObj");
    CancelScheduled("DecreseEnamyRate");
    if (TwoCar_GameManager* manager = TwoCar_GameManager::inst.Get()) {
        manager->startgame.Unsubscribe(m_tokenRed);
        manager->startgame.Unsubscribe(m_tokenBlue);
        manager->startgame.Unsubscribe(m_tokenRamp);
    }
}

void TwoCars_EnamyAndCoinsGanarete::CreateRedObj() {
    CreateObj({"CreateRedObj", &RedObj_Templates, &Pos_R, &m_redEnded, &m_reportedRed});
}

void TwoCars_EnamyAndCoinsGanarete::CreateBlueObj() {
    CreateObj({"CreateBlueObj", &BlueObj_Templates, &Pos_B, &m_blueEnded, &m_reportedBlue});
}

void TwoCars_EnamyAndCoinsGanarete::CreateObj(const Half& half) {
    std::vector<ah::Vec3> points;
    // Empty references are skipped, so a missing point only narrows the choice.
    for (const auto& p : *half.points)
        if (p) points.push_back(p->Position());
    if (half.templates->empty() || points.empty()) {
        // An authoring error: say so once and let this half stay empty.
        if (!*half.reported)
            ah::Log::Error(std::string("Two Cars: ") + half.method +
                           " needs at least one template and one spawn point");
        *half.reported = true;
        // Leaves without scheduling or setting the ended flag, so OnFrame does not revive this
        // half.
        return;
    }
    // Each entry is equally likely, so a template listed twice comes up twice as often. The spawn
    // point is drawn separately.
    const auto& tmpl =
        (*half.templates)[ah::Random::Range(0, static_cast<int>(half.templates->size()))];
    const ah::Vec3 at = points[ah::Random::Range(0, static_cast<int>(points.size()))];
    ah::SceneObject* obj = ah::Instantiate(tmpl, at, ah::Quat::Identity());
    // An object gets the speed of the moment it is created; the ramp changes only later ones.
    if (auto* move = obj->GetComponent<MoveDowun>()) move->Speed = Speed;
    if (obj->CompareTag("Junk")) TempData::HowMuchCreated_Data_c += 1;
    // The object above is created in any mode, so a call landing in a pause still adds one before
    // the chain stops.
    if (Playing())
        ScheduleNext(half.method);
    else
        *half.ended = true;
}

void TwoCars_EnamyAndCoinsGanarete::ScheduleNext(const char* method) {
    // EnamyRate is a wait in seconds, not a frequency: at 1.5 the next object comes after 1.5 to 3
    // seconds, and a smaller value means more objects.
    Schedule(method, ah::Random::Range(EnamyRate, 2 * EnamyRate));
}

void TwoCars_EnamyAndCoinsGanarete::DecreseEnamyRate() {
    // Runs at the start and then once a second in Play. Speed has no upper limit here, while the
    // wait stops shrinking once it is 0.5 or less: from 1.5 that takes about 50 calls. The last
    // step can land just below, as from 0.51 to 0.49.
    Speed = Speed + 0.1f;
    if (EnamyRate > 0.5f) EnamyRate = EnamyRate - 0.02f;
    std::ostringstream line;
    line << "EnamyRate = " << EnamyRate;
    ah::Log::Info(line.str());
    if (Playing())
        Schedule("DecreseEnamyRate", 1);
    else
        m_rampEnded = true;
}
