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
        tmpl = &pathPrefs.back();
    } else if (ah::Random::Range(0, 15) < 13 || isJumpCreate || !jumpPref.IsSet()) {
        isJumpCreate = false;
        const int n = static_cast<int>(pathPrefs.size());
        int lo = 0, hi = n - 1;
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

    ah::SceneObject* piece = ah::Instantiate(*tmpl, lastObject->Position(), lastObject->Rotation(),
                                             lastObject.Get());
    PathScript* ps = piece->GetComponent<PathScript>();
    if (isJumpCreate) {
        piece->SetLocalPosition({0, std::nearbyint(last->size.y), 0});
        if (ps) ps->rot = 0;
        piece->SetLocalEulerAngles({0, 0, 0});
    } else {
        ah::Vec3 offset = last->size;
        if (turn <= 0) {
            offset.x = -offset.x;
            if (last->rot < 0) {
                if (++rotCount >= 3) {
                    offset.x = -offset.x;
                    turn = 45;
                }
            } else {
                rotCount = 0;
            }
        } else {
            if (last->rot > 0) {
                if (++rotCount >= 3) {
                    offset.x = -offset.x;
                    turn = -45;
                }
            } else {
                rotCount = 0;
            }
        }
        piece->SetLocalPosition(offset);
        if (ps) ps->rot = static_cast<float>(turn);
        piece->SetLocalEulerAngles({0, 0, static_cast<float>(turn)});
        if (ps) ps->StartSetPos();
    }
    piece->SetParent(PathContainer.Get(), true);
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
                if (PlayerMain::instance) PlayerMain::instance->PieceRemovedAt(static_cast<int>(i));
                break;
            }
        piece.SetParent(nullptr, true);
    }
    if (lastObject == &piece) lastObject.Reset();
    ah::Destroy(&piece);
}
