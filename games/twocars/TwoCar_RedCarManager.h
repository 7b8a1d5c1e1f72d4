#pragma once
// The red car, in the left half: a tap left of the middle (world x < 0) switches its lane. Its
// target is tagged "RR", its obstacle "RS".
#include "games/twocars/TwoCar_CarManager.h"

class TwoCar_RedCarManager : public TwoCar_CarManager {
    AH_COMPONENT(TwoCar_RedCarManager)
public:
    /// The lane state while `flag` is false (the starting, outer lane) and while it is true.
    static constexpr const char* kStateFlagFalse = "MoveRedCar_RightToLeft";
    static constexpr const char* kStateFlagTrue = "MoveRedCar_LeftToRed";

    TwoCar_RedCarManager()
        : TwoCar_CarManager({Side::Left, "RR", "RS", kStateFlagFalse, kStateFlagTrue}) {}
};
