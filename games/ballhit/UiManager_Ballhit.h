#pragma once
// The Ball Hit buttons: retry, the boost, the home panel and the store links.
#include <string>

#include "platform/engine/engine.h"

class UiManager_Ballhit : public ah::SceneComponent {
    AH_COMPONENT(UiManager_Ballhit)
public:
    /// The store's page of the maker's games.
    static inline std::string MoreGamesAddress =
        "https://play.google.com/store/apps/developer?id=ArcadeHub";

    UiManager_Ballhit();

    void Retry_btn();
    void NextLevel_btn();
    /// Starts the boost: slow motion for one second of game time, then BoostPowerActivate.
    void BoostBulletBtn();
    void BoostPowerActivate();
    void ReviveGame();
    void MainPlay_btn();
    void RateUsBtn();
    void MoreGameBtn();
};
