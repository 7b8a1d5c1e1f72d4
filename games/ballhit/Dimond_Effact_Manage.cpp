/*
 * Two phases split by a timer: the piece flies for 0.5 seconds, then ChangePos sets flag and it
 * shrinks, whether or not it has arrived.
 */
#include "games/ballhit/Dimond_Effact_Manage.h"

#include "games/ballhit/BallHitCommon.h"
#include "platform/engine/time.h"

Dimond_Effact_Manage::Dimond_Effact_Manage() {
    Schedulable("ChangePos", &Dimond_Effact_Manage::ChangePos);
}

void Dimond_Effact_Manage::OnStarted() {
    // Copied once, so later changes to FirstPos have no effect.
    pos = FirstPos;
    Schedule("ChangePos", 0.5);
}

void Dimond_Effact_Manage::ChangePos() {
    flag = true;
}

void Dimond_Effact_Manage::OnFrame() {
    ah::SceneObject& self = Object();
    const float step = speed * ah::Time::DeltaTime();
    if (!flag)
        self.SetLocalPosition(ballhit::MoveTowards(self.LocalPosition(), {pos.x, pos.y, 0}, step));
    else
        self.SetLocalScale(ballhit::MoveTowards(self.LocalScale(), {0, 0, 0}, step));
}
