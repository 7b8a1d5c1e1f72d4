#pragma once
// The diamond a broken interception leaves: a hit pays one coin and builds the next platform.
#include "platform/engine/engine.h"

class Platform_Mangamant;

class Dimand : public ah::SceneComponent {
    AH_COMPONENT(Dimand)
public:
    /// Flash where the diamond is hit.
    ah::ObjectTemplate DimandEffact;
    /// The platform it came from.
    ah::Ref<Platform_Mangamant> Platform_;

    void OnHitBegin(const ah::Hit& hit) override;

private:
    bool m_taken = false;
};
