#pragma once
// Asks for the record-audio permission when it has not been granted yet.
#include "platform/engine/engine.h"

class Parmissionmanager : public ah::SceneComponent {
    AH_COMPONENT(Parmissionmanager)
public:
    Parmissionmanager();
    void RequestPermission();
};
