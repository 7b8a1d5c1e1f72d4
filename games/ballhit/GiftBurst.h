#pragma once
// The "GiftOpan" clip's event: the burst of diamonds, once per box.
#include "games/ballhit/GiftBox_Controller.h"
#include "platform/engine/scene_object.h"

class GiftBurst : public ah::SceneComponent {
    AH_COMPONENT(GiftBurst)
public:
    int count = 0;
    GiftBurst() { Schedulable("BurstDiamonds", &GiftBurst::BurstDiamonds); }
    void BurstDiamonds() {
        if (m_done) return;
        m_done = true;
        if (auto* box = Object().GetComponent<GiftBox_Controller>()) box->DimonDCreatore(count);
    }

private:
    bool m_done = false;
};
