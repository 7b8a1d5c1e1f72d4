#pragma once
// Every PreferenceStore key the program uses, with the shared defaults. Readers of one key all
// pass the same default, so it lives here too.
#include <string>
#include <string_view>

namespace PrefKeys {

// --- written by the program ---
/// The coin balance (int). Deliberately not a readable word.
inline constexpr std::string_view Coins_Counter = "Wq5Hn2Ze7Bk9#Tc4Mv6Lp";
static_assert(Coins_Counter.size() == 21);
inline constexpr int Coins_CounterDefault = 10;

inline constexpr std::string_view Vibration = "Vibration";  // "true"/"false"
inline constexpr std::string_view Music = "Music";          // "true"/"false"
inline constexpr std::string_view Sound = "Sound";          // "true"/"false"
inline constexpr std::string_view SettingDefault = "true";

inline constexpr std::string_view MutePreference = "MutePreference";  // int, 1 muted
inline constexpr int MutePreferenceDefault = 0;
inline constexpr std::string_view MusicPreference = "MusicPreference";  // int, 1 on
inline constexpr int MusicPreferenceDefault = 1;

inline constexpr std::string_view MobileNumber = "MobileNumber";
inline constexpr std::string_view HowMuchTimePlayGame_Couter = "HowMuchTimePlayGame_Couter";  // int
inline constexpr std::string_view RateUs = "RateUs";  // "Yes"/"No"
inline constexpr std::string_view RateUsDefault = "No";
inline constexpr std::string_view FirstTime = "FirstTime";  // "Yes"/"No"
inline constexpr std::string_view FirstTimeDefault = "Yes";
inline constexpr std::string_view TargetDate = "TargetDate";  // en-US date text
inline constexpr std::string_view PlayDate = "PlayDate";      // en-US date text
inline constexpr std::string_view ShowAdsForSpinner_Date = "ShowAdsForSpinner_Date";
inline constexpr std::string_view UserAdsSpinner = "UserAdsSpinner";  // int as text
/// Coin uploads not yet answered (a JSON list), kept so that no exit loses them.
inline constexpr std::string_view UploadOutbox = "UploadOutbox";

// --- written only by the remote configuration (all texts) ---
inline constexpr std::string_view Rewarded_Ads = "Rewarded_Ads";  // "Facebook", "Vidora" or other
inline constexpr std::string_view GetIntwoValue = "GetIntwoValue";
inline constexpr std::string_view GetSpinnerCounter = "GetSpinnerCounter";
inline constexpr std::string_view Spinner_Prizes = "Spinner_Prizes";
inline constexpr std::string_view Spinner_P_Index = "Spinner_P_Index";
inline constexpr std::string_view Coins_pack_ = "Coins_pack_";
inline constexpr std::string_view Paytm_pack_ = "Paytm_pack_";
inline constexpr std::string_view MoreGameLink = "MoreGameLink";
inline constexpr std::string_view TermAndConditionLink = "TermAndConditionLink";
inline constexpr std::string_view PrivacyPolicyLink = "PrivacyPolicyLink";
inline constexpr std::string_view FAQLink = "FAQLink";
inline constexpr std::string_view GetHelpLink = "GetHelpLink";
inline constexpr std::string_view UpdateLink = "UpdateLink";
inline constexpr std::string_view Version_code = "Version_code";
inline constexpr std::string_view Update_Message = "Update_Message";
inline constexpr std::string_view Facebook_interstitial_id = "Facebook_interstitial_id";
inline constexpr std::string_view Facebook_interstitial_id2 = "Facebook_interstitial_id2";
inline constexpr std::string_view Facebook_Rewarded_id = "Facebook_Rewarded_id";
inline constexpr std::string_view Facebook_Rewarded_cpm_id = "Facebook_Rewarded_cpm_id";
inline constexpr std::string_view Facebook_banner_id = "Facebook_banner_id";
inline constexpr std::string_view Facebook_Native_id = "Facebook_Native_id";
inline constexpr std::string_view Facebook_NativeBaner_id = "Facebook_NativeBaner_id";
inline constexpr std::string_view Admob_Interstitial_Id = "Admob_Interstitial_Id";
inline constexpr std::string_view Vidora_id = "Vidora_id";

// --- used by one game only ---
inline constexpr std::string_view CurrentCharacter = "CurrentCharacter";
inline constexpr std::string_view CurrentCharacterDefault = "Character1";
inline constexpr std::string_view PlayerSpriteNo = "PlayerSpriteNo";  // int

/// "Coins_pack_12": plain decimal, no leading zeros, so packs 1 and 12 never share a key.
inline std::string CoinsPack(int pack) {
    return std::string(Coins_pack_) + std::to_string(pack);
}
inline std::string PaytmPack(int pack) {
    return std::string(Paytm_pack_) + std::to_string(pack);
}

}  // namespace PrefKeys
