#include "tests/support/course_pilots.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/MainGameManager.h"
#include "games/dipdop/BlockController.h"
#include "games/dipdop/DipDop_GameManager.h"
#include "platform/crypto/envelope.h"
#include "platform/engine/time.h"
#include "platform/physics/body2d.h"
#include "platform/render/sprite_renderer.h"
#include "server/BackEndSide.h"

namespace ah::test {

std::vector<std::string> UploadedGames(Harness& h) {
    std::vector<std::string> games;
    for (const auto& r : h.http().Requests()) {
        if (!r.url.ends_with("playGame/")) continue;
        const auto sent = crypto::OpenEnvelope(r.body, BackEndSide::ProtocolKey);
        if (!sent.ok()) continue;
        games.push_back(
            nlohmann::json::parse(sent.value->plaintext, nullptr, false).value("game", ""));
    }
    return games;
}

void AcceptUploads(Harness& h, int balance) {
    const std::string answer =
        nlohmann::json{{"success", true}, {"junkdata", balance}, {"time", ""}, {"endtime", ""}}
            .dump();
    h.http().RespondAlways("playGame/",
                           {true, 200, crypto::SealEnvelope(answer, BackEndSide::ProtocolKey), ""});
}

namespace {
constexpr float kRowTop = -1.5f + 0.06f;
constexpr float kGravity = 9.81f;
}  // namespace

bool DipDopPilot::SafeBelow(float x, float margin) const {
    for (BlockController* b : m_h.engine().FindAllOfType<BlockController>()) {
        SceneObject* picture = b->Object().Child(0);
        if (!picture || !picture->CompareTag("SafeBlock")) continue;
        auto* s = picture->GetComponent<SpriteRenderer>();
        const float half = s->size.x * picture->LossyScale().x / 2;
        if (std::fabs(x - picture->Position().x) < half - margin) return true;
    }
    return false;
}

double DipDopPilot::Play(double seconds) {
    const double start = Time::Now();
    while (MainGameManager::gameMode == GameMode::Play && Time::Now() - start < seconds) {
        SceneObject* ball = m_h.Object("Ball");
        DipDop_GameManager* manager = DipDop_GameManager::inst.Get();
        auto* body = ball ? ball->GetComponent<Body2D>() : nullptr;
        if (!body || !manager) break;
        const Vec3 p = ball->Position();
        const float vy = body->Velocity().y;
        const float landY = kRowTop + 0.18f;
        const float drop = p.y - landY;
        if (drop > 0.05f || vy > 0) {
            // Where the flight ends, without a dip and with one now (the tap's press lands a
            // frame later).
            auto landX = [&](float v, float lag) {
                const float t =
                    (v + std::sqrt(v * v + 2 * kGravity * std::max(drop, 0.f))) / kGravity;
                return p.x + manager->BallSpeed * (t + lag);
            };
            if (!SafeBelow(landX(vy, 0), 0.35f) && SafeBelow(landX(vy - 20, 1 / 30.f), 0.35f)) {
                m_h.Tap(540, 300);
                // The push acts at the next fixed step: wait for it before judging again.
                m_h.Frame();
                continue;
            }
        }
        m_h.Frame();
    }
    return Time::Now() - start;
}

}  // namespace ah::test
