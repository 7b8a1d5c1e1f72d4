#pragma once
// The Pass The Line remover, below the view: obstacles that reach it go and are replaced at the
// top; coins go; the snake's head reaching it ends the run.
#include "core/CameraRemover.h"

class PassTheLine_Destroyer : public CameraRemover {
    AH_COMPONENT(PassTheLine_Destroyer)
protected:
    ah::SceneObject* Removes(ah::SceneObject& touched, bool solid) override;
    void NewBlock() override;
};
