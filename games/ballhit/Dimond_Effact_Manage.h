#pragma once
// A burst diamond: flies out to its point, then shrinks to nothing.
#include "platform/engine/engine.h"

class Dimond_Effact_Manage : public ah::SceneComponent {
    AH_COMPONENT(Dimond_Effact_Manage)
public:
    /// Local point it flies to.
    ah::Vec2 FirstPos;
    /// Units per second of both movements.
    float speed = 0;

    Dimond_Effact_Manage();

    void OnStarted() override;
    void OnFrame() override;
    void ChangePos();

    bool Shrinking() const { return flag; }

private:
    ah::Vec2 pos;
    bool flag = false;
};
