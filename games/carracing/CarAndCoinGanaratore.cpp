/*
 * Places the player's car, then feeds the road with enemies and coins through scheduled calls that
 * renew themselves. The manager's `startgame` event makes the first call of each chain, and each
 * link does its work before deciding whether to schedule the next. A link that comes due in Pause
 * sets a flag instead, which OnFrame turns into a new schedule once play is back. The rate chain
 * lowers EnamyRate, and the enemy chain reads it for its next interval.
 */
#include "games/carracing/CarAndCoinGanaratore.h"

#include <charconv>

#include "core/MainGameManager.h"
#include "core/TempData.h"
#include "games/carracing/CarRacing_GameManager.h"
#include "games/carracing/Move.h"
#include "games/carracing/PlayerCameraFollow.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace {

constexpr float kRateStep = 0.02f;
constexpr float kRateFloor = 0.4f;
constexpr double kRateEvery = 0.5;

// Shortest text that reads back as the same float.
std::string FloatText(float f) {
    // The shortest form of a float fits well within 32 characters. to_chars writes no terminator,
    // so the string is built from the range up to `end`.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

bool InPlay() {
    return MainGameManager::gameMode == GameMode::Play;
}
bool InPause() {
    return MainGameManager::gameMode == GameMode::Pause;
}

}  // namespace

// The names registered here must match the strings given to Schedule and CancelScheduled below.
CarAndCoinGanaratore::CarAndCoinGanaratore() {
    Schedulable("GanarteEnamy", &CarAndCoinGanaratore::GanarteEnamy);
    Schedulable("GanarteCoin", &CarAndCoinGanaratore::GanarteCoin);
    Schedulable("DecreseEnamyRate", &CarAndCoinGanaratore::DecreseEnamyRate);
}

// EnamyRate, the tokens and the chain flags are left at their defaults. With copied tokens,
// removing the copy would unsubscribe the original's handlers.
CarAndCoinGanaratore::CarAndCoinGanaratore(const CarAndCoinGanaratore& o)
    : ah::SceneComponent(o),
      SpownPos(o.SpownPos),
      PlayerStartPos(o.PlayerStartPos),
      Enamy_prefabs(o.Enamy_prefabs),
      Plater_prefabs(o.Plater_prefabs),
      Coin_prefab(o.Coin_prefab) {}

void CarAndCoinGanaratore::OnStarted() {
    // The car is placed before the manager is looked up, so it appears even when the chains cannot
    // be started.
    GanartePlater();
    CarRacing_GameManager* manager = CarRacing_GameManager::inst.Get();
    if (!manager) {
        ah::Log::Error("CarAndCoinGanaratore: no CarRacing_GameManager to wait for the first tap");
        return;
    }
    ah::Ref<CarAndCoinGanaratore> self = this;
    // Wraps a member function in a handler that first checks that the spawner still exists.
    auto link = [self](void (CarAndCoinGanaratore::*op)()) {
        return [self, op] {
            if (CarAndCoinGanaratore* s = self.Get()) (s->*op)();
        };
    };
    m_startTokens.push_back(manager->startgame.Subscribe(link(&CarAndCoinGanaratore::GanarteCoin)));
    m_startTokens.push_back(
        manager->startgame.Subscribe(link(&CarAndCoinGanaratore::GanarteEnamy)));
    m_startTokens.push_back(
        manager->startgame.Subscribe(link(&CarAndCoinGanaratore::DecreseEnamyRate)));
}

// Drops the pending links and the event handlers, so neither calls into a removed spawner. If the
// manager is already gone, there is nothing to unsubscribe from.
void CarAndCoinGanaratore::OnRemoved() {
    CancelScheduled("GanarteCoin");
    CancelScheduled("GanarteEnamy");
    CancelScheduled("DecreseEnamyRate");
    if (CarRacing_GameManager* manager = CarRacing_GameManager::inst.Get())
        for (uint64_t token : m_startTokens) manager->startgame.Unsubscribe(token);
    m_startTokens.clear();
}

void CarAndCoinGanaratore::OnFrame() {
    if (!InPlay()) return;
    // A pause that outlasted a pending link ended that chain; play resumed, so it goes on.
    if (m_coinChainEnded) {
        // The flag is cleared first, so one ended chain gets one new link. That link waits a full
        // new interval; time waited before the pause is not credited.
        m_coinChainEnded = false;
        ScheduleCoin();
    }
    if (m_enamyChainEnded) {
        m_enamyChainEnded = false;
        ScheduleEnamy();
    }
    if (m_rateChainEnded) {
        m_rateChainEnded = false;
        ScheduleRate();
    }
}

void CarAndCoinGanaratore::GanartePlater() {
    if (Plater_prefabs.empty()) {
        ah::Log::Error("CarAndCoinGanaratore: no player car kinds to place");
        return;
    }
    const ah::ObjectTemplate& kind =
        Plater_prefabs[ah::Random::Range(0, static_cast<int>(Plater_prefabs.size()))];
    // Without a start point the car is placed at the spawner's own position.
    ah::Vec3 at = PlayerStartPos ? PlayerStartPos->Position() : Object().Position();
    ah::SceneObject* car = ah::Instantiate(kind, at, ah::Quat::Identity());
    // This reference is shared by all cameras of that type; a camera that started earlier picks
    // the car up in its next fixed step.
    PlayerCameraFollow::Target_pos = car;
}

bool CarAndCoinGanaratore::RandomSpawnPosition(ah::Vec3& out) const {
    if (SpownPos.empty()) return false;
    const ah::Ref<ah::SceneObject>& point =
        SpownPos[ah::Random::Range(0, static_cast<int>(SpownPos.size()))];
    // The chosen point may no longer exist; `out` is then left untouched and the caller skips this
    // spawn.
    if (!point) return false;
    out = point->Position();
    return true;
}

void CarAndCoinGanaratore::GanarteEnamy() {
    if (!Enamy_prefabs.empty()) {
        const ah::ObjectTemplate& kind =
            Enamy_prefabs[ah::Random::Range(0, static_cast<int>(Enamy_prefabs.size()))];
        ah::Vec3 at;
        if (RandomSpawnPosition(at)) {
            ah::SceneObject* car = ah::Instantiate(kind, at, ah::Quat::Identity());
            // The spawner's speed replaces whatever speed the template carries.
            if (auto* move = car->GetComponent<Move>()) move->Speed = kEnamySpeed;
        } else {
            ah::Log::Error("CarAndCoinGanaratore: no spawn point for an enemy car");
        }
    }
    // The next link is scheduled even when the spawn above failed, so a missing point costs one
    // car and not the whole chain. In a mode other than Play or Pause, such as Over, neither
    // branch applies and the chain stops.
    if (InPlay())
        ScheduleEnamy();
    else if (InPause())
        m_enamyChainEnded = true;
}

void CarAndCoinGanaratore::GanarteCoin() {
    ah::Vec3 at;
    if (!Coin_prefab.IsSet()) {
        ah::Log::Error("CarAndCoinGanaratore: no coin template");
    } else if (RandomSpawnPosition(at)) {
        // Only a coin that exists may be picked up, so only such a coin counts as spawned.
        TempData::HowMuchCreated_Data_c += 1;
        ah::Instantiate(Coin_prefab, at, ah::Quat::Identity());
    } else {
        ah::Log::Error("CarAndCoinGanaratore: no spawn point for a coin");
    }
    if (InPlay())
        ScheduleCoin();
    else if (InPause())
        m_coinChainEnded = true;
}

// Starting at 1 and losing 0.02 per call, the rate needs roughly 30 calls, about 15 seconds of
// play, to reach the floor of 0.4.
void CarAndCoinGanaratore::DecreseEnamyRate() {
    EnamyRate -= kRateStep;
    ah::Log::Info("EnamyRate = " + FloatText(EnamyRate));
    // The floor is tested after the subtraction, and returning before either branch ends this
    // chain for good: no flag is set for OnFrame to restart it.
    if (EnamyRate <= kRateFloor) return;
    if (InPlay())
        ScheduleRate();
    else if (InPause())
        m_rateChainEnded = true;
}

void CarAndCoinGanaratore::ScheduleEnamy() {
    // At a rate of 1 the wait is 1 to 2 seconds; at 0.5 it is 0.5 to 1 second. The rate is read
    // when the link is scheduled, so a later decrease does not shorten a wait already running.
    Schedule("GanarteEnamy", ah::Random::Range(EnamyRate, 2 * EnamyRate));
}

void CarAndCoinGanaratore::ScheduleCoin() {
    // Integer arguments give whole seconds, 1, 2, 3 or 4, because the upper bound is exclusive.
    Schedule("GanarteCoin", ah::Random::Range(1, 5));
}

void CarAndCoinGanaratore::ScheduleRate() {
    Schedule("DecreseEnamyRate", kRateEvery);
}
