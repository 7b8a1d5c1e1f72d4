#pragma once
// Cycles a Looper line's trail colours round the hue circle: line one steps its hue up from 0,
// line two down from 1, one step every 5 seconds; the head chases the newest colour, the tail
// the one before.
#include "platform/engine/engine.h"
#include "platform/math/color.h"

class ColorManagment : public ah::SceneComponent {
    AH_COMPONENT(ColorManagment)
public:
    ColorManagment() {
        Schedulable("Change1Color", &ColorManagment::Change1Color);
        Schedulable("Change2Color", &ColorManagment::Change2Color);
    }
    float ColorChangeSpeed = 2;
    ah::Color newcolor = ah::Color::White();
    ah::Color Oldcolor = ah::Color::White();
    bool IsLineOne = true;

    void OnStarted() override;
    void OnFrame() override;
    void Change1Color();
    void Change2Color();

private:
    float m_Hue = 0;
    float m_Hue2 = 1;
};
