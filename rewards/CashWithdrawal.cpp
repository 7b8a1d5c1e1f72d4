/*
 * Runs a redemption in two steps that share the selection fields. Packege_Btn checks a pack and
 * stores its value, and SendEmailF later sends that value with the name and number read from the
 * form. A zero selection means no pack is chosen, and SendEmailF then sends nothing.
 */
#include "rewards/CashWithdrawal.h"

#include "ads/FacebookSdkManager.h"
#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/time/date_time.h"
#include "screens/WelcomPanel.h"
#include "server/BackEndSide.h"

using ah::Log;

namespace {

void Show(const ah::Ref<ah::SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

}  // namespace

void CashWithdrawal::OnCreated() {
    inst = this;
}

void CashWithdrawal::OnStarted() {
    WriteData();
}

// The name goes both to a label and to the editable field. SendEmailF reads the field, so what the
// player types there is what is sent.
void CashWithdrawal::WriteData() {
    if (UserPhoto) UserPhoto->SetSprite(FacebookSdkManager::UserImage);
    if (UserName_txt) UserName_txt->SetText(FacebookSdkManager::Username);
    if (User_Paytm_Number) User_Paytm_Number->SetText(MainGameManager::UserMobileNumber());
    if (UserName) UserName->SetText(FacebookSdkManager::Username);
}

// Zeros fail the `>= 1` tests in SendEmailF, which blocks sending until a pack passes the checks.
// `data` keeps the last pressed pack.
void CashWithdrawal::ClearSelection() {
    P_value = 0;
    temp_Coins = 0;
    packno = "0";
}

void CashWithdrawal::Packege_Btn(Packge_Data* pack) {
    if (!pack) return;
    data = pack;
    // While the form is open the selection is frozen, so the value being sent cannot change under
    // it.
    if (PaytmDetaile_Panel && PaytmDetaile_Panel->ActiveSelf()) return;
    if (pack->Coins <= 0) {
        // Not configured yet: nothing can be bought for nothing.
        Log::Warning("Pack " + std::to_string(pack->Pack_No) + " has no price yet");
        ClearSelection();
        return;
    }
    if (MainGameManager::Coins_Counter() >= pack->Coins) {
        if (!dayCheck()) {
            Show(TryAfter24Hours_Panel, true);
            return;
        }
        // Without a client only the device check is skipped; the selection below is still stored.
        if (BackEndSide* backend = BackEndSide::inst.Get())
            backend->CheckMake();
        else
            Log::Error("No game-server client: the device check is not sent");
        P_value = pack->PaytmValue;
        temp_Coins = pack->Coins;
        packno = std::to_string(pack->Pack_No);
        Log::Info(packno);
    } else {
        Show(SorryYouDontHaveEnoughtStar_Panel, true);
        ClearSelection();
    }
}

bool CashWithdrawal::dayCheck() {
    if (!ah::PreferenceStore::HasKey(PrefKeys::PlayDate)) return true;
    const std::string stored = ah::PreferenceStore::GetString(PrefKeys::PlayDate);
    const auto last = ah::DateTime::Parse(stored);
    if (!last) {
        // Only a success writes the key; the server keeps its own once-a-day rule.
        Log::Warning("\"PlayDate\" holds \"" + stored +
                     "\", not a date: read as no earlier redemption");
        return true;
    }
    const ah::DateTime now = ah::DateTime::Now();
    Log::Info("LastDay: " + last->ToString());
    Log::Info("CurrDay: " + now.ToString());
    const ah::TimeSpan d = now - *last;
    Log::Info(std::to_string(d.Hours()));
    // Whole elapsed days count, not calendar dates: 23 hours gives 0 and refuses, 25 hours gives 1
    // and allows. A stored time ahead of the phone's clock also refuses.
    return d.Days() > 0;
}

void CashWithdrawal::SendEmailF() {
    const std::string name = UserName ? UserName->GetText() : std::string();
    const std::string number = User_Paytm_Number ? User_Paytm_Number->GetText() : std::string();
    // Characters, not bytes: a number typed in another script counts one per character.
    const size_t len = WelcomPanel::CharacterCount(number);
    Log::Info(std::to_string(len));
    // The branches below pick the warnings from the two fields alone: a name with a 9-character
    // number shows only Warrinig_2. With both fields good but no pack selected, no branch matches.
    if (P_value >= 1 && temp_Coins >= 1 && !name.empty() && len == 10) {
        if (BackEndSide* backend = BackEndSide::inst.Get())
            backend->Buy_Pack(name, number, P_value);
        else
            Log::Error("No game-server client: the redemption is not sent");
    } else if (name.empty() && len == 10) {
        Show(Warrinig_1, true);
        Show(Warrinig_2, false);
    } else if (!name.empty() && len != 10) {
        Show(Warrinig_1, false);
        Show(Warrinig_2, true);
    } else if (name.empty() && len != 10) {
        Show(Warrinig_1, true);
        Show(Warrinig_2, true);
    }
}
