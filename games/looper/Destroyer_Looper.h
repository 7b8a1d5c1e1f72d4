#pragma once
// The remover below Looper's view: keeps its place under the camera (without its tilt), removes
// whatever it meets, and asks the course for one new segment for each wall pair it reaches.
#include <optional>

#include "platform/engine/engine.h"

class Destroyer_Looper : public ah::SceneComponent {
    AH_COMPONENT(Destroyer_Looper)
public:
    void OnStarted() override;
    void OnFixedStep() override;
    void OnOverlapBegin(ah::SceneObject& other) override;
    void OnHitBegin(const ah::Hit& hit) override;

private:
    ah::Vec3 offset;
    ah::Vec3 Target;
    // Both walls of a pair stand at one height: the second one asks for nothing more.
    std::optional<float> m_lastPairY;
};
