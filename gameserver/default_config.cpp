/*
 * Holds the built-in configuration as one string constant and hands out a pointer into it.
 * ConfigDocument uses that text in two ways: LoadOrCreate writes it to a path where no file
 * exists, and Default parses it directly. An edit must keep the form FromText accepts, with every
 * "VALUE" a quoted text, numbers included.
 */
#include "gameserver/default_config.h"

namespace ah::gameserver {

namespace {

// Kept byte for byte equal to gameserver/remote-config.default.json (a test compares them), so
// the binary works wherever it is installed while operators edit a copy of the file. The text
// starts after the literal's first line break.
constexpr char kDocument[] = R"json(
{
  "status": true,
  "message": "",
  "data": [
    {"KEYWORD": "Rewarded_Ads", "VALUE": "Facebook"},
    {"KEYWORD": "GetIntwoValue", "VALUE": "20"},
    {"KEYWORD": "GetSpinnerCounter", "VALUE": "5"},
    {"KEYWORD": "Spinner_Prizes", "VALUE": "10,20,5,50,15,25,100,5,30,10,40,20,75,15,200"},
    {"KEYWORD": "Spinner_P_Index", "VALUE": "0,1,2,4,5,7,8,9,11,13"},
    {"KEYWORD": "Coins_pack_1", "VALUE": "1000"},
    {"KEYWORD": "Paytm_pack_1", "VALUE": "10"},
    {"KEYWORD": "Coins_pack_2", "VALUE": "2500"},
    {"KEYWORD": "Paytm_pack_2", "VALUE": "25"},
    {"KEYWORD": "Coins_pack_3", "VALUE": "5000"},
    {"KEYWORD": "Paytm_pack_3", "VALUE": "50"},
    {"KEYWORD": "Coins_pack_4", "VALUE": "10000"},
    {"KEYWORD": "Paytm_pack_4", "VALUE": "100"},
    {"KEYWORD": "Coins_pack_5", "VALUE": "25000"},
    {"KEYWORD": "Paytm_pack_5", "VALUE": "250"},
    {"KEYWORD": "Coins_pack_6", "VALUE": "50000"},
    {"KEYWORD": "Paytm_pack_6", "VALUE": "500"},
    {"KEYWORD": "MoreGameLink", "VALUE": "https://arcadehub.example/more-games"},
    {"KEYWORD": "TermAndConditionLink", "VALUE": "https://arcadehub.example/terms"},
    {"KEYWORD": "PrivacyPolicyLink", "VALUE": "https://arcadehub.example/privacy"},
    {"KEYWORD": "FAQLink", "VALUE": "https://arcadehub.example/faq"},
    {"KEYWORD": "GetHelpLink", "VALUE": "https://arcadehub.example/help"},
    {"KEYWORD": "UpdateLink", "VALUE": "https://arcadehub.example/download"},
    {"KEYWORD": "Version_code", "VALUE": "1.0"},
    {"KEYWORD": "Update_Message", "VALUE": "A new version of arcadehub is ready,It brings new games and fixes,Update now to keep playing"},
    {"KEYWORD": "Facebook_interstitial_id", "VALUE": "100000000000001_200000000000001"},
    {"KEYWORD": "Facebook_interstitial_id2", "VALUE": "100000000000001_200000000000002"},
    {"KEYWORD": "Facebook_Rewarded_id", "VALUE": "100000000000001_200000000000003"},
    {"KEYWORD": "Facebook_Rewarded_cpm_id", "VALUE": "100000000000001_200000000000004"},
    {"KEYWORD": "Facebook_banner_id", "VALUE": "100000000000001_200000000000005"},
    {"KEYWORD": "Facebook_Native_id", "VALUE": "100000000000001_200000000000006"},
    {"KEYWORD": "Facebook_NativeBaner_id", "VALUE": "100000000000001_200000000000007"},
    {"KEYWORD": "Admob_Interstitial_Id", "VALUE": "ca-app-pub-0000000000000000/1000000001"},
    {"KEYWORD": "Vidora_id", "VALUE": "1234567"}
  ]
}
)json";

}  // namespace

// The pointer refers to static storage, so it stays valid for the whole run and callers must not
// free it. Each pack in the text needs both of its keys: "Paytm_pack_3" with 50 and "Coins_pack_3"
// with 5000 let FindPackByCash(50) return pack 3 at 5000 coins.
const char* DefaultConfigDocument() {
    // Index 0 is the line break after the raw literal's opening delimiter; starting at 1 makes the
    // opening brace the first character, as the byte-for-byte match with the file requires.
    return &kDocument[1];
}

}  // namespace ah::gameserver
