#pragma once
// App-wide state: the run state, the coin balance and the settings (all in the PreferenceStore,
// read on every access), plus the hub's start-up rule.
#include <string>

#include "core/EventList.h"
#include "core/GameMode.h"
#include "platform/engine/engine.h"

class MainGameManager : public ah::SceneComponent {
    AH_COMPONENT(MainGameManager)
public:
    /// The most recently created instance; never cleared.
    static inline ah::Ref<MainGameManager> inst;
    /// The current run state, shared by every scene; nothing resets it on a scene load.
    static inline GameMode gameMode = GameMode::Start;

    /// Raised when a finished run is continued; handlers take nothing.
    EventList<> ResumeGame;

    /// The last balance the game server reported (10 on a fresh install).
    static int Coins_Counter();
    /// Stores the balance and shows it on the current scene's "Canvas" controller at once.
    static void SetCoins_Counter(int value);
    static std::string VibrationStats();
    static void SetVibrationStats(const std::string& value);
    static std::string MusicStats();
    static void SetMusicStats(const std::string& value);
    static std::string SoundStats();
    static void SetSoundStats(const std::string& value);
    static std::string UserMobileNumber();
    static void SetUserMobileNumber(const std::string& value);
    static int HowMuchTimePlayGame_Couter();
    static void SetHowMuchTimePlayGame_Couter(int value);

    void OnCreated() override;
    void OnStarted() override;
};
