/*
 * Plays two games by forecast: each pass reads the ball's position and speed, works out where its
 * flight will end, and sends a tap or a held pointer through the harness when that place is wrong.
 * The harness calls are what make game time pass, so each pass has to run a frame. The upload
 * helpers seal and open records with the client's current key, which therefore has to be set
 * before they are called.
 */
#include "tests/support/course_pilots.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/ColorMatch.h"
#include "core/MainGameManager.h"
#include "games/bumpywheel/WheelManagment.h"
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
    const std::string answer = nlohmann::json{
        {"success", true},
        {"junkdata", balance},
        {"time", ""},
        {"endtime", ""}}.dump();
    // The body is sealed once, so each run gets the same balance, whatever it scored.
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
        // Half the picture's width in the world. With half at 0.8 and a margin of 0.35, x may lie
        // up to 0.45 from the centre.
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

namespace {
// Degrees in (-180, 180].
float Wrap(float deg) {
    while (deg > 180) deg -= 360;
    while (deg <= -180) deg += 360;
    return deg;
}
float AngleOf(Vec3 v) {
    return std::atan2(v.y, v.x) * 180 / 3.14159265f;
}
}  // namespace

// A change runs one frame, through Release, Hold or Move; an unchanged wish runs none, so Play
// steps the frame itself then. Going from one side to the other slides the held pointer without
// lifting it.
void BumpyWheelPilot::Set(Hold want) {
    if (want == m_hold) return;
    const Vec2 at = want == Hold::Left ? Vec2{200, 300} : Vec2{880, 300};
    if (want == Hold::None)
        m_h.Release();
    else if (m_hold == Hold::None)
        m_h.Hold(at.x, at.y);
    else
        m_h.Move(at.x, at.y);
    m_hold = want;
}

double BumpyWheelPilot::Play(double seconds) {
    const double start = Time::Now();
    constexpr float kReach = 2.3f - 0.15f - 0.28f;  // the ball's centre where it meets the ring
    constexpr float kGravity = 9.81f * 0.5f;
    while (MainGameManager::gameMode == GameMode::Play && Time::Now() - start < seconds) {
        SceneObject* ball = m_h.engine().FindWithTag("Ball");
        auto* wheel = m_h.engine().FindOfType<WheelManagment>();
        auto* body = ball ? ball->GetComponent<Body2D>() : nullptr;
        if (!body || !wheel) break;
        // Follow the flight to the ring.
        Vec2 p{ball->Position().x, ball->Position().y}, v = body->Velocity();
        // Steps of 1/240 second, at most 480 of them, so the forecast looks no more than two
        // seconds ahead.
        for (int i = 0; i < 480 && p.Length() < kReach; ++i) {
            p = p + v * (1 / 240.f);
            v.y -= kGravity / 240.f;
        }
        const float meet = AngleOf({p.x, p.y, 0});
        const Color colour = ball->GetComponent<SpriteRenderer>()->color;
        // Out of reach for a wrapped angle, so a value above 900 later means that no block matched
        // the ball's colour.
        float best = 999;
        for (size_t i = 1; i < wheel->blocks.size(); ++i) {
            SpriteRenderer* s = wheel->blocks[i].Get();
            if (!s || !ColorMatch::Same(s->color, colour)) continue;
            // The shortest turn: 170 less -170 is 340, which wraps to -20, a turn to the right.
            const float d = Wrap(meet - AngleOf(s->Object().Up()));
            if (std::fabs(d) < std::fabs(best)) best = d;
        }
        const Hold want = std::fabs(best) > 900 || std::fabs(best) < 2
                              ? Hold::None
                              : (best > 0 ? Hold::Left : Hold::Right);
        if (want != m_hold)
            Set(want);
        else
            m_h.Frame();
    }
    // Leaves the pointer up for whoever plays next; if it was down, this runs one more frame,
    // which the returned time includes.
    Set(Hold::None);
    return Time::Now() - start;
}

}  // namespace ah::test
