/*
 * ChangeColor only draws two palette entries, one for the lights and one for the rest, and raises
 * the flag; OnFrame then eases the colours there over many frames.
 */
#include "games/colorpath/ChangeColorScript.h"

#include "platform/engine/random.h"
#include "platform/engine/time.h"

void ChangeColorScript::OnStarted() {
    anim = Object().GetComponent<ah::Animator>();
}

void ChangeColorScript::ChangeColor() {
    const int n = static_cast<int>(bgcolors.size());
    lightIndex = ah::Random::Range(0, n);
    index = ah::Random::Range(0, n);
    ischangecolor = true;
    if (anim) anim->SetTrigger("Play");
}

void ChangeColorScript::OnFrame() {
    if (!ischangecolor || bgcolors.empty()) return;
    const float dt = ah::Time::DeltaTime();
    const ah::Color& goal = bgcolors[static_cast<size_t>(index)];
    const ah::Color& light = bgcolors[static_cast<size_t>(lightIndex)];
    for (auto& image : animationImages)
        if (image) image->color = ah::Color::Lerp(image->color, goal, speed * index * dt);
    for (auto* l : {light1.Get(), light2.Get()})
        if (l) l->color = ah::Color::Lerp(l->color, light, speed * dt);
    // Eases at a quarter of the lights' rate: at speed 10 and a 0.02 s frame the factors are 0.05
    // and 0.2.
    if (bgMaterial)
        bgMaterial->color = ah::Color::Lerp(bgMaterial->color, goal, speed * dt * 0.25f);
}
