/*
 * Builds the track as a chain: each new piece is placed in the frame of the last one and then
 * becomes the last itself. After the first piece, random draws choose between a jump and a turning
 * template, and the turn is corrected against long runs of one sign. Removal goes through here
 * too, because PlayerMain finds pieces by their place among the siblings.
 */
#include "games/colorpath/PathCreater.h"

#include <cmath>

#include "games/colorpath/PathScript.h"
#include "games/colorpath/PlayerMain.h"
#include "platform/engine/random.h"

void PathCreater::OnCreated() {
    if (instance && instance.Get() != this) {
        ah::Destroy(&Object());
        return;
    }
    instance = this;
}

void PathCreater::OnStarted() {
    Init();
}

void PathCreater::Init() {
    isfirstObj = true;
    tapCount = 0;
    if (circle) {
        circle->SetActive(true);
        if (auto* pad = circle->GetComponent<PathScript>()) pad->isDestroyed = false;
    }
    lastObject = circle;
    for (int i = 0; i < 10; ++i) CreateNewPathObject();
}

void PathCreater::CreateNewPathObject() {
    if (!lastObject || !PathContainer || pathPrefs.empty()) return;
    PathScript* last = lastObject->GetComponent<PathScript>();
    if (!last) return;

    const ah::ObjectTemplate* tmpl = nullptr;
    int turn = 0;
    if (isfirstObj) {
        isfirstObj = false;
        // A jump made at the end of the last track must not shape the first piece of this one.
        isJumpCreate = false;
        tmpl = &pathPrefs.back();
    } else if (ah::Random::Range(0, 15) < 13 || isJumpCreate || !jumpPref.IsSet()) {
        isJumpCreate = false;
        const int n = static_cast<int>(pathPrefs.size());
        int lo = 0, hi = n - 1;
        // tapCount counts pieces laid, not taps. With six templates the draw covers 3 to 5 up to a
        // count of 24, then 2 to 4, from 50 on 1 to 4, and from 100 on 0 to 4. The clamp keeps a
        // shorter list in range.
        if (tapCount <= 24) {
            lo = 3;
            hi = n;
        } else if (tapCount <= 49) {
            lo = 2;
        } else if (tapCount <= 99) {
            lo = 1;
        }
        tmpl = &pathPrefs[static_cast<size_t>(std::clamp(ah::Random::Range(lo, hi), 0, n - 1))];
        turn = rot[ah::Random::Range(0, 2)];
    } else {
        isJumpCreate = true;
        tmpl = &jumpPref;
    }

    // Placed in the last piece's frame, then kept under the container at that world pose.
    ah::Vec3 local;
    float turnDeg = 0;
    bool marker = false;
    if (isJumpCreate) {
        local = {0, std::nearbyint(last->size.y), 0};
    } else {
        local = last->size;
        if (turn <= 0) {
            local.x = -local.x;
            if (last->rot < 0) {
                // After three -45 pieces the count is 2; a fourth -45 draw makes it 3, so x flips
                // back and the turn becomes 45. The count clears only when a draw does not repeat
                // the last piece's sign, so a repeat straight after a forced turn is flipped as
                // well.
                if (++rotCount >= 3) {
                    local.x = -local.x;
                    turn = 45;
                }
            } else {
                rotCount = 0;
            }
        } else {
            if (last->rot > 0) {
                if (++rotCount >= 3) {
                    local.x = -local.x;
                    turn = -45;
                }
            } else {
                rotCount = 0;
            }
        }
        turnDeg = static_cast<float>(turn);
        marker = true;
    }
    ah::SceneObject* piece = ah::Instantiate(
        *tmpl, lastObject->TransformPoint(local),
        lastObject->Rotation() * ah::Quat::Euler(0, 0, turnDeg), PathContainer.Get());
    PathScript* ps = piece->GetComponent<PathScript>();
    // Must precede StartSetPos, which picks the marker's pose by this sign.
    if (ps) ps->rot = turnDeg;
    if (ps && marker) ps->StartSetPos();
    lastObject = piece;

    if (ps) {
        if (ah::Random::Range(0, 30) >= 21 && tmpl->Name() != "box_1")
            ps->SetCube();
        else
            ps->DestroyCube();
    }
    ++tapCount;
}

void PathCreater::RemovePiece(ah::SceneObject& piece) {
    if (PathContainer && piece.Parent() == PathContainer.Get()) {
        const auto& children = PathContainer->Children();
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == &piece) {
                // Reported before the piece is detached, while i is still its place.
                if (PlayerMain::instance) PlayerMain::instance->PieceRemovedAt(static_cast<int>(i));
                break;
            }
        piece.SetParent(nullptr, true);
    }
    // No new piece may hang on one being removed; CreateNewPathObject returns early until Init
    // sets the pad again.
    if (lastObject == &piece) lastObject.Reset();
    ah::Destroy(&piece);
}
