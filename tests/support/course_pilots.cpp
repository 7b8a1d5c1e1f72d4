#include "tests/support/course_pilots.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/ColorMatch.h"
#include "core/MainGameManager.h"
#include "games/bumpywheel/WheelManagment.h"
#include "games/dipdop/BlockController.h"
#include "games/passtheline/PassTheLine_GameManager.h"
#include "games/passtheline/SnackController.h"
#include "games/dipdop/DipDop_GameManager.h"
#include "platform/crypto/envelope.h"
#include "platform/engine/camera.h"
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
    h.http().RespondAlways("playGame/",
                           {true, 200, crypto::SealEnvelope(answer, BackEndSide::ProtocolKey), ""});
}

namespace {
constexpr float kRowTop = -1.5f + 0.06f;
constexpr float kGravity = 9.81f;
}  // namespace

bool DipDopPilot::SafeBelow(float x, float margin, float ahead) const {
    for (BlockController* b : m_h.engine().FindAllOfType<BlockController>()) {
        SceneObject* picture = b->Object().Child(0);
        if (!picture || !picture->CompareTag("SafeBlock")) continue;
        auto* s = picture->GetComponent<SpriteRenderer>();
        const float half = s->size.x * picture->LossyScale().x / 2;
        const float cx = picture->Position().x;
        if (x > cx - half + margin && x < cx + half - margin - ahead) return true;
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
            // A flight left alone must end with room before the block's end for the dip after
            // it; a dip may land anywhere on a block.
            const float room = 0.15f * manager->BallSpeed;
            if (!SafeBelow(landX(vy, 0), 0.35f, room) &&
                SafeBelow(landX(vy - 20, 1 / 30.f), 0.35f, 0)) {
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
        for (int i = 0; i < 480 && p.Length() < kReach; ++i) {
            p = p + v * (1 / 240.f);
            v.y -= kGravity / 240.f;
        }
        const float meet = AngleOf({p.x, p.y, 0});
        const Color colour = ball->GetComponent<SpriteRenderer>()->color;
        float best = 999;
        for (size_t i = 1; i < wheel->blocks.size(); ++i) {
            SpriteRenderer* s = wheel->blocks[i].Get();
            if (!s || !ColorMatch::Same(s->color, colour)) continue;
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
    Set(Hold::None);
    return Time::Now() - start;
}

PassTheLinePilot::Outcome PassTheLinePilot::Foresee(bool change) const {
    auto* snake = m_h.engine().FindOfType<SnackController>();
    PassTheLine_GameManager* m = PassTheLine_GameManager::inst.Get();
    const Vec3 start = snake->Object().Position();
    const Color colour = snake->Object().GetComponent<SpriteRenderer>()->color;
    struct Obstacle {
        SceneObject* obj;
        float y, halfLength;  // 0 for a circle
        bool done = false;
    };
    std::vector<Obstacle> near;
    for (const char* tag : {"Round", "SafeBlock", "UnSafeBolck"})
        for (SceneObject* o : m_h.engine().FindAllWithTag(tag)) {
            const float y = o->Position().y;
            if (y < start.y - 2 || y > start.y + 3) continue;
            float half = 0;
            if (!o->CompareTag("Round"))
                half = o->GetComponent<SpriteRenderer>()->size.x * o->LossyScale().x / 2;
            near.push_back({o, y, half});
        }
    float x = start.x, y = start.y, target = change ? -snake->xpos : snake->xpos;
    float v = m->SnackSpeedMoveUpCurrunt * (change ? 0.5f : 1);
    bool scored = false, bounced = false;
    constexpr float dt = 1 / 60.f, head = 0.2f, margin = 0.06f;
    for (int i = 0; i < 30; ++i) {
        v += (m->SnackSpeedMoveUp - v) * std::min(dt * 3, 1.f);
        x += (target - x) * std::min(m->SnackSideMoveSpeed * dt, 1.f);
        y += v * dt;
        for (Obstacle& o : near) {
            if (o.done) continue;
            const bool touch =
                o.halfLength == 0
                    ? std::hypot(x, y - o.y) < 0.3f + head + margin
                    : std::fabs(x) < 0.075f + head + margin &&
                          std::fabs(y - o.y) < o.halfLength + head + margin;
            if (!touch) continue;
            o.done = true;
            if (o.obj->CompareTag("SafeBlock")) {
                target = -target;
                bounced = true;
            } else if (o.obj->CompareTag("Round") && !scored &&
                       ColorMatch::Same(o.obj->GetComponent<SpriteRenderer>()->color, colour)) {
                scored = true;
            } else {
                return Outcome::Fatal;
            }
        }
    }
    return scored ? Outcome::Scores : bounced ? Outcome::Bounces : Outcome::Clear;
}

double PassTheLinePilot::Play(double seconds) {
    const double start = Time::Now();
    while (MainGameManager::gameMode == GameMode::Play && Time::Now() - start < seconds) {
        auto* snake = m_h.engine().FindOfType<SnackController>();
        Camera* cam = Camera::Main();
        if (!snake || !cam || !PassTheLine_GameManager::inst) break;
        const float gap = cam->Object().Position().y - snake->Object().Position().y;
        const Outcome change = Foresee(true);
        // Each change halves the climb: one at a time, once the head is on its side.
        const bool onSide = std::fabs(snake->Object().Position().x) > 1.2f;
        const bool stayFatal = Foresee(false) == Outcome::Fatal;
        const bool wanted = change == Outcome::Scores || gap > 2.0f;
        if (change != Outcome::Fatal && ((onSide && wanted) || stayFatal))
            m_h.Tap(540, 300);
        else
            m_h.Frame();
    }
    return Time::Now() - start;
}

}  // namespace ah::test
