#pragma once
// Color Path's camera: in play it turns to a random one of nine angles every 10 to 25 seconds and
// eases its zoom towards a target size.
#include "platform/engine/engine.h"

class CameraRotate : public ah::SceneComponent {
    AH_COMPONENT(CameraRotate)
public:
    CameraRotate() { Schedulable("RotateObj", &CameraRotate::RotateObj); }

    void OnStarted() override;
    void OnFrame() override;
    void Init();
    void SetCameraSize();
    void RotateObj();

    float CurrentAngle() const { return currentAngle; }
    float TargetAngle() const { return targetAngle; }
    float TargetSize() const { return targetCamSize; }

private:
    bool isCalled = false;
    int angles[9] = {-180, -135, -90, -45, 0, 45, 90, 135, 180};
    float currentAngle = 0;
    float targetAngle = 0;
    float currentCamSize = 5.5f;
    float targetCamSize = 7;
};
