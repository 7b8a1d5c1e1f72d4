#pragma once
// The blue car, in the right half: a tap right of the middle (world x > 0) switches its lane. Its
// target is tagged "BR", its obstacle "BS".
#include "games/twocars/TwoCar_CarManager.h"

class TwoCar_BlueCarManager : public TwoCar_CarManager {
    AH_COMPONENT(TwoCar_BlueCarManager)
public:
    /// The lane state while `flag` is false (the starting, outer lane) and while it is true.
    static constexpr const char* kStateFlagFalse = "MoveBlueCar_LeftToRight";
    static constexpr const char* kStateFlagTrue = "MoveBlueCar_RightToLeft";

    TwoCar_BlueCarManager()
        : TwoCar_CarManager({Side::Right, "BR", "BS", kStateFlagFalse, kStateFlagTrue}) {}
};
