#pragma once
// Scrolls background tiles down while a run is in play; a tile that falls below `min` moves to
// the top of its chain, 12.45 units above the highest tile, so the chain never ends. Each chain
// is its own class (MoveBg, moveSTarBg), so each keeps its own top tile.
#include <string>

#include "core/MainGameManager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

template <class Chain>
class BackgroundTile : public ah::SceneComponent {
public:
    /// The highest tile of this chain.
    static inline ah::Ref<ah::SceneObject> LastPos;
    /// Scrolling speed, units per second.
    float Speed = 0;
    /// Below this y a tile wraps to the top.
    float min = 0;
    /// Marks the tile that is highest when the scene starts (exactly one per chain).
    bool thisislast = false;

    static constexpr float kSpacing = 12.45f;

    void OnCreated() override {
        if (thisislast) LastPos = &Object();
    }

    void OnFixedStep() override {
        if (MainGameManager::gameMode != GameMode::Play) return;
        ah::SceneObject& self = Object();
        self.Translate({0, -Speed * ah::Time::DeltaTime(), 0}, ah::Space::Self);
        ah::Vec3 p = self.Position();
        if (p.y >= min) return;
        if (!LastPos) {
            // A chain without a live top tile cannot wrap; the scene lacks its `thisislast` tile.
            if (!m_reportedNoTop)
                ah::Log::Error(std::string(TypeName()) + " on \"" + self.Name() +
                               "\": no top tile to wrap to");
            m_reportedNoTop = true;
            return;
        }
        self.SetPosition({p.x, LastPos->Position().y + kSpacing, p.z});
        LastPos = &self;
    }

private:
    bool m_reportedNoTop = false;
};
