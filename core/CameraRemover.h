#pragma once
// A remover that rides with the main camera at a fixed offset, out of view, and removes what
// the course leaves behind as it reaches it. A game says what a touch removes (the touched
// object, its block's root, or nothing) and whether a removed solid asks for a new block, so
// the course ahead keeps its length. Give its object a MovedBody2D and a solid collider: solid
// touches are blocks, trigger touches are pickups.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/vec.h"

class CameraRemover : public ah::SceneComponent {
public:
    /// World offset from the main camera (x and y; the remover's z stays as the scene set it).
    ah::Vec2 Offset;

    void OnStarted() override;
    void OnFixedStep() override;
    void OnHitBegin(const ah::Hit& hit) override;
    void OnOverlapBegin(ah::SceneObject& other) override;

protected:
    /// What a touch of `touched` removes (null: nothing); `solid` tells a solid touch from a
    /// trigger's.
    virtual ah::SceneObject* Removes(ah::SceneObject& touched, bool solid) = 0;
    /// Called once for every solid object this remover removes.
    virtual void NewBlock() {}

private:
    void Follow();
    void Touch(ah::SceneObject& touched, bool solid);

    // Removed but not gone yet (removal comes due at the end of the frame).
    std::vector<ah::Ref<ah::SceneObject>> m_removing;
};
