#pragma once
// The gift box of every third platform: counts down its hits, then opens, pays five coins once
// and builds the next platform a second later.
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class GiftBox_Controller : public ah::SceneComponent {
    AH_COMPONENT(GiftBox_Controller)
public:
    /// Hits still to take before the box opens.
    int NumberOfGiftCounter = 0;
    /// The small burst diamond (carries Dimond_Effact_Manage).
    ah::ObjectTemplate Dimand;
    /// Flash on each hit.
    ah::ObjectTemplate GlowEffcet_Prefab;
    ah::Ref<ah::Text> CounterText;

    GiftBox_Controller();

    void OnStarted() override;
    void OnHitBegin(const ah::Hit& hit) override;

    /// Ends the box: the next platform, the old one removed 3 s later, the box removed.
    void CreatePlatform();
    /// Throws out `Con` + 1 burst diamonds on a ring.
    void DimonDCreatore(int Con);
    /// The point `radius` from `centre` at `a` degrees from +y towards +x.
    static ah::Vec3 RandomCircle(ah::Vec3 centre, float radius, int a);

private:
    bool m_ended = false;
};
