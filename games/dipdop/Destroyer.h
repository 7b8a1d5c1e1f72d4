#pragma once
// The Dip Dop remover, behind the ball: a block that reaches it goes (root and all) and a new
// one joins the far end of the row; a star that reaches it goes. Nothing else is touched.
#include "core/CameraRemover.h"

class Destroyer : public CameraRemover {
    AH_COMPONENT(Destroyer)
protected:
    ah::SceneObject* Removes(ah::SceneObject& touched, bool solid) override;
    void NewBlock() override;
};
