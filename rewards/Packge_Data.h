#pragma once
// One cash pack's button: its coin price and cash value, read from the stored configuration on
// every physics step, and the two labels that show them.
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

class Packge_Data : public ah::SceneComponent {
    AH_COMPONENT(Packge_Data)
public:
    /// Pack number N, set in the scene: the keys "Coins_pack_N" and "Paytm_pack_N".
    int Pack_No = 0;
    /// Coin price and cash value in rupees; the scene's values until the first good read.
    int Coins = 0;
    int PaytmValue = 0;
    ah::Ref<ah::Text> Coins_text;
    ah::Ref<ah::Text> Paytmcash_text;

    void OnFixedStep() override;
};
