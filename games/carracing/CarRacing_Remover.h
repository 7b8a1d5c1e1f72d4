#pragma once
// A trigger area below the view: enemy cars and coins left behind that reach it are removed, so
// a long run does not pile them up.
#include "platform/engine/engine.h"

class CarRacing_Remover : public ah::SceneComponent {
    AH_COMPONENT(CarRacing_Remover)
public:
    void OnOverlapBegin(ah::SceneObject& other) override;
};
