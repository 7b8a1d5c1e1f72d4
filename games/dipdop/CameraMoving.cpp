/*
 * Copies the ball's x each fixed step and holds still when no ball is found.
 */
#include "games/dipdop/CameraMoving.h"

void CameraMoving::OnFixedStep() {
    if (ah::SceneObject* ball = ah::Find("Ball")) Object().SetPosition({ball->Position().x, 0, -10});
}
