/*
 * Runs an attempt by gameMode: a tap in Start switches to Play, later taps turn or jump, and fixed
 * steps carry the object along its heading. The overlap callbacks decide the rest: leaving a piece
 * asks PathCreater for another, passing an "End" object starts that piece's removal, and losing
 * the track or meeting a gap on the ground ends the run through FollowPlayer. The aim is a child
 * position under trans, so it has to follow when earlier children are removed.
 */
#include "games/colorpath/PlayerMain.h"

#include <string>

#include "core/Actionmanagment.h"
#include "core/EffectSound.h"
#include "core/MainGameManager.h"
#include "core/SoundManager.h"
#include "games/colorpath/ChangeColorScript.h"
#include "games/colorpath/DotColor.h"
#include "games/colorpath/FollowPlayer.h"
#include "games/colorpath/PathCreater.h"
#include "games/colorpath/PathScript.h"
#include "games/colorpath/UIManager.h"
#include "platform/anim/animator.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/physics/collider2d.h"
#include "platform/render/particle_burst.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/event_system.h"

namespace {

bool NameHas(const ah::SceneObject& o, const char* part) {
    return o.Name().find(part) != std::string::npos;
}

}  // namespace

void PlayerMain::OnCreated() {
    if (!instance) instance = this;
}

void PlayerMain::OnStarted() {
    _pathcreator = ah::Engine::Get().FindOfType<PathCreater>();
    colorscript = ah::Engine::Get().FindOfType<ChangeColorScript>();
    Init();
}

// UIManager::OnPreGameOver switches the same shape off, so Init and ResetObject both turn it on,
// or the next attempt would start without it.
void PlayerMain::SetCollision(bool on) {
    if (auto* shape = Object().GetComponent<ah::Collider2D>()) shape->SetEnabled(on);
}

void PlayerMain::Init() {
    ah::SceneObject& self = Object();
    if (auto* trail = self.GetComponent<ah::TrailRenderer>()) trail->Clear();
    perfectscore = 0;
    isTap = false;
    isjumped = false;
    istriggerfinish = false;
    self.SetEulerAngles({0, 0, 0});
    self.SetLocalPosition({0, 1.46f, 4.9f});
    if (cameraParent) cameraParent->SetPosition({0, 1.46f, 0});
    MainGameManager::gameMode = GameMode::Start;
    index = 2;
    if (auto* anim = self.GetComponent<ah::Animator>()) anim->SetEnabled(false);
    SetCollision(true);
}

void PlayerMain::OnFrame() {
    // While a UI element is selected, a press is left to it and neither starts nor steers the run.
    if (!ah::Input::PointerDown() || ah::EventSystem::CurrentSelected()) return;
    if (MainGameManager::gameMode == GameMode::Start && !isTap)
        StartTap();
    else if (MainGameManager::gameMode == GameMode::Play)
        Tap();
}

void PlayerMain::StartTap() {
    if (UIManager::instance) UIManager::instance->OnPlay();
    // OnPlay sets the same mode; repeating it lets the run start when there is no UIManager.
    MainGameManager::gameMode = GameMode::Play;
    ah::SceneObject& self = Object();
    for (ah::SceneObject* child : self.Children())
        if (child->ActiveSelf())
            if (auto* anim = child->GetComponent<ah::Animator>()) anim->SetEnabled(true);
    isTap = true;
    if (auto* trail = self.GetComponent<ah::TrailRenderer>()) trail->time = 3;
    if (auto* anim = self.GetComponent<ah::Animator>()) anim->SetEnabled(true);
    if (auto* burst = self.GetComponent<ah::ParticleBurst>()) burst->Play();
    // These are the pieces ResetObject set aside on a continue. Their countdown starts only now
    // because PathScript drops it outside Play.
    for (auto& piece : destroyObjs)
        if (piece)
            if (auto* ps = piece->GetComponent<PathScript>()) ps->DisableObject();
    destroyObjs.clear();
}

void PlayerMain::Tap() {
    // The count starts at 3, so taps one to three raise it and the fourth changes the colours.
    // Later limits are 5 to 11, which puts a change on every 6th to 12th tap.
    if (colorcount == currentcolorcount) {
        colorcount = ah::Random::Range(5, 12);
        if (colorscript) colorscript->ChangeColor();
        currentcolorcount = 0;
        ah::Log::Info("Change color");
    } else {
        ++currentcolorcount;
    }

    // The clamp only protects the cast, where a negative index would wrap to a huge one; the test
    // below still counts it as a miss.
    ah::SceneObject* c = trans ? trans->Child(static_cast<size_t>(std::max(index, 0))) : nullptr;
    if (!c || index < 0) {
        // Nothing laid there yet: a miss, and nothing to turn onto.
        perfectscore = 0;
    } else if (NameHas(*c, "Jump")) {
        // The index stays on the jump piece; OnOverlapEnd moves it on when the gap is left in the
        // air.
        Jump();
    } else {
        ah::SceneObject& self = Object();
        self.SetEulerAngles(c->EulerAngles());
        ah::Vec3 d = self.Position() - c->Position();
        // Depth is left out, so only the offset in the track's plane counts. Offsets of 0.3 and
        // 0.2 give 0.13, a perfect tap; 0.3 and 0.3 give 0.18, which breaks the streak.
        float sq = d.x * d.x + d.y * d.y;
        ah::SceneObject* holder = c->FindChild("Tarkhoniyu");
        ah::SceneObject* dot = holder ? holder->Child(0) : nullptr;
        DotColor* dc = dot ? dot->GetComponent<DotColor>() : nullptr;
        if (sq < kPerfect) {
            ++perfectscore;
            if (UIManager::instance) UIManager::instance->PerfectScore(perfectscore);
            if (dc) dc->isCorrect = true;
        } else {
            if (dc) dc->isCorrect = false;
            perfectscore = 0;
        }
        // Enabled after isCorrect is set, so its first fade step already goes to the chosen
        // colour.
        if (dc) dc->SetEnabled(true);
        if (dot)
            if (auto* anim = dot->GetComponent<ah::Animator>()) anim->SetEnabled(true);
        ++index;
    }
    PlayEffect(&SoundManager::Tap);
}

void PlayerMain::OnFixedStep() {
    if (MainGameManager::gameMode != GameMode::Play) return;
    // Self space makes the rotation set in Tap the only steering. At speed 2, a 0.02 s step covers
    // 0.04 units.
    Object().Translate({0, moveSpeed * ah::Time::DeltaTime(), 0}, ah::Space::Self);
}

void PlayerMain::Jump() {
    isjumped = true;
    if (auto* anim = Object().GetComponent<ah::Animator>()) anim->SetTrigger("jump");
    // The name must match the one registered in the constructor. At speed 2, the 0.3 s in the air
    // cover 0.6 units.
    Schedule("JumpFall", 0.3);
}

void PlayerMain::JumpFall() {
    isjumped = false;
    // Still set only if a gap was entered in the air and not left before landing.
    if (istriggerfinish) {
        istriggerfinish = false;
        PlayEffect(&SoundManager::Destroid);
        EndRun();
        ah::Log::Error("GameOever, restart");
    }
}

void PlayerMain::EndRun() {
    if (FollowPlayer::instance) FollowPlayer::instance->DestroyCall();
}

void PlayerMain::OnOverlapBegin(ah::SceneObject& other) {
    if (other.CompareTag("Finish")) {
        if (isjumped) {
            // The verdict waits: OnOverlapEnd clears this if the gap is cleared in time, otherwise
            // JumpFall ends the run.
            istriggerfinish = true;
        } else {
            ah::Log::Error("GameOver");
            PlayEffect(&SoundManager::Destroid);
            EndRun();
        }
    } else if (other.CompareTag("Path")) {
        currentObj = &other;
    } else if (other.CompareTag("Junk")) {
        // Paid once: the coin stops counting the moment it is picked up.
        if (auto* shape = other.GetComponent<ah::Collider2D>()) {
            if (!shape->Enabled()) return;
            shape->SetEnabled(false);
        }
        if (auto* anim = other.GetComponent<ah::Animator>()) anim->SetBool("Call", true);
        ah::Destroy(&other, 1);
        Actionmanagment::temp();
    }
}

void PlayerMain::OnOverlapEnd(ah::SceneObject& other) {
    if (other.CompareTag("Path")) {
        if (_pathcreator) _pathcreator->CreateNewPathObject();
        // On a normal crossing the next piece is entered before this one is left, so currentObj
        // has already moved on. If it still names the piece being left, the player has run off the
        // track.
        if (currentObj == &other) {
            EndRun();
            PlayEffect(&SoundManager::Destroid);
        }
    } else if (other.CompareTag("Finish")) {
        if (isjumped) {
            istriggerfinish = false;
            ++index;
        } else if (UIManager::instance && UIManager::instance->ispreLoadedTemp) {
            UIManager::instance->ispreLoadedTemp = false;
        } else {
            EndRun();
            PlayEffect(&SoundManager::Destroid);
            ah::Log::Error("PaachiGameOver");
            ah::Log::Error("Exit time Over Game ");
        }
    } else if (NameHas(other, "End")) {
        if (ah::SceneObject* piece = other.Parent())
            if (auto* ps = piece->GetComponent<PathScript>()) ps->DisableObject();
    }
}

void PlayerMain::ResetObject() {
    if (!trans) return;
    auto child = [&](int i) { return trans->Child(static_cast<size_t>(std::max(i, 0))); };
    // Suppose the index is 4: piece 4 loses its shape and is set aside, and the player is put on
    // piece 5. The next tap aims at 6, or at 5 itself if that is a jump piece, since it has yet to
    // be jumped.
    if (ah::SceneObject* c = child(index)) {
        if (auto* shape = c->GetComponent<ah::Collider2D>()) shape->SetEnabled(false);
        destroyObjs.push_back(c);
    }
    ++index;
    ah::SceneObject* next = child(index);
    if (!next) return;
    destroyObjs.push_back(next);
    ah::SceneObject& self = Object();
    ah::SceneObject* parent = self.Parent();
    // The piece serves as parent only while the local pose is set, which places the player
    // relative to it; the old parent is then restored.
    self.SetParent(next, true);
    self.SetLocalEulerAngles({0, 0, 0});
    self.SetLocalPosition({0, 0.5f, -0.1f});
    self.SetParent(parent, true);
    if (!NameHas(*next, "Jump")) ++index;
    SetCollision(true);
    // A continue starts again from a tap.
    isTap = false;
}

// With index 4, removing child 1 gives 3, while removing child 6 leaves 4. Removing child 4 itself
// also leaves 4, which then names the piece after it.
void PlayerMain::PieceRemovedAt(int childIndex) {
    if (childIndex < index) --index;
}
