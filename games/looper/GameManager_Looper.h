#pragma once
// Looper's course: wall pairs every 19.2 units up the centre line, a coin column in each and,
// from the third on, one enemy pattern half a segment above the walls. Also starts the run on
// the first tap.
#include <vector>

#include "platform/engine/engine.h"

class GameManager_Looper : public ah::SceneComponent {
    AH_COMPONENT(GameManager_Looper)
public:
    static inline ah::Ref<GameManager_Looper> inst;

    /// One template per difficulty step; a step past the end uses the last one.
    std::vector<ah::ObjectTemplate> Wall_R_prefab;
    std::vector<ah::ObjectTemplate> Wall_L_prefab;
    ah::ObjectTemplate Round_prefab;
    ah::ObjectTemplate Circle_prefab;
    ah::ObjectTemplate Coins_prefab;
    ah::Ref<ah::SceneObject> TapToStart;
    /// The difficulty step: which wall templates the next segment uses.
    int WallHardNess = 0;

    static constexpr float kSegment = 19.2f;
    static constexpr float kPatternHeight = 9.6f;
    static constexpr float kSide = 1.2f;

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;

    /// Appends one segment at the top of the course; with enemies it also advances difficulty.
    void WallGanarator(bool EnamyCreate);
    /// Places the enemy figure of selector `s` (0..9) for the wall pair whose first wall stands
    /// at height `wallY`.
    void PlacePattern(int s, float wallY);

    ah::Vec3 NextWallPosition() const { return LastPos; }
    int EnemySegmentsCounted() const { return WallCounter; }

private:
    void CreateCoins(ah::Vec3 pos);
    void CreateBigRoudEnamy(ah::Vec3 pos);
    void CreateTwoSmollRoudEnamy(ah::Vec3 pos1, ah::Vec3 pos2);
    void CreateTreeHorizontaleRoudEnamy(ah::Vec3 pos);
    void CreateTreeVerticleRoudEnamy(ah::Vec3 pos);
    void Create_5_Verticle_And_Horizontale_RoudEnamy(ah::Vec3 pos);
    void CreateTwo_Moveable_SmollRoudEnamy(ah::Vec3 pos1, ah::Vec3 pos2);
    void SmallToBig(ah::Vec3 pos);
    void CreateMovebleRoudEnamy(ah::Vec3 pos, ah::Vec3 pos2);
    void Create_8_Horizontale_And_Verticle_Line(ah::Vec3 pos);

    struct Spot {
        float x, y, size;
    };
    enum class Flag { FillAnim, TwoToOne, SmallToBig, Moveble };
    const ah::ObjectTemplate& DrawLook() const;
    ah::SceneObject* Enemy(const ah::ObjectTemplate& look, ah::Vec3 at, float size, Flag flag);
    void Figure(ah::Vec3 centre, const std::vector<Spot>& spots, Flag flag);
    void ApplyDifficulty();
    const ah::ObjectTemplate* WallTemplate(const std::vector<ah::ObjectTemplate>& steps) const;

    ah::Vec3 LastPos;
    int WallCounter = 0;
};
