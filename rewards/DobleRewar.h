#pragma once
// The double reward offer at the end of a rich run: the run's coins, a countdown from 7, a
// decline button and a watch-a-video button. The run is uploaded exactly once, by whichever of
// decline, timeout and a paid video comes first.
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class DobleRewar : public ah::SceneComponent {
    AH_COMPONENT(DobleRewar)
public:
    /// Seconds left in the offer.
    ah::Ref<ah::Text> TimeText;
    /// The run's coins (the amount that would be doubled).
    ah::Ref<ah::Text> total_Coins_Text;

    DobleRewar();
    void OnActivated() override;
    void OnDeactivated() override;

    /// One tick of the countdown.
    void TimerCounter();
    /// The decline button (and the countdown's end): the run is uploaded as it is.
    void NoGetDobleReward();
    /// The accept button: a rewarded video pays the doubled run.
    void GetDobleReward();
    /// Ten seconds after accepting with no pay yet: the countdown resumes.
    void LoadingDesble();

    /// Settles the offered run: true the first time after the offer opened, false after that
    /// (the run was already uploaded by another path).
    static bool CloseRunUpload();
    /// An offer is open and its run not yet settled.
    static bool RunUploadOpen() { return s_runUploadOpen; }

    int SecondsLeft() const { return time; }

private:
    int time = 8;
    static inline bool s_runUploadOpen = false;
};
