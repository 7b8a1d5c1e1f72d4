#include "rewards/Packge_Data.h"

#include <charconv>
#include <string>

#include "core/PrefKeys.h"
#include "platform/store/preference_store.h"

namespace {

// The stored text as a plain decimal int; anything else (absent, blank, "12a", "1e3") fails.
bool StoredInt(const std::string& key, std::string& text, int& value) {
    text = ah::PreferenceStore::GetString(key);
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    return !text.empty() && ec == std::errc() && ptr == last;
}

}  // namespace

void Packge_Data::OnFixedStep() {
    std::string coinsText, paytmText;
    int coins = 0, paytm = 0;
    // A pack half configured keeps its last values and labels, so it never shows a mix.
    if (!StoredInt(PrefKeys::CoinsPack(Pack_No), coinsText, coins) ||
        !StoredInt(PrefKeys::PaytmPack(Pack_No), paytmText, paytm))
        return;
    Coins = coins;
    PaytmValue = paytm;
    if (Coins_text) Coins_text->SetText(coinsText + " Coins");
    if (Paytmcash_text) Paytmcash_text->SetText("PayTm " + paytmText + ".00");
}
