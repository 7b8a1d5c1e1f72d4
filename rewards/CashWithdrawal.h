#pragma once
// The hub's cash tab: picking a pack (balance and 24-hour checks, then the server's device
// check), the details form with its two warnings, and the redemption request.
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "rewards/Packge_Data.h"

class CashWithdrawal : public ah::SceneComponent {
    AH_COMPONENT(CashWithdrawal)
public:
    /// The hub's instance; set in OnCreated, never cleared.
    static inline ah::Ref<CashWithdrawal> inst;

    ah::Ref<ah::Image> UserPhoto;
    ah::Ref<ah::Text> UserName_txt;
    ah::Ref<ah::InputField> UserName;
    ah::Ref<ah::InputField> User_Paytm_Number;
    /// Name missing.
    ah::Ref<ah::SceneObject> Warrinig_1;
    /// Mobile number not 10 characters.
    ah::Ref<ah::SceneObject> Warrinig_2;
    /// The details form (the screen controller's PaytmDetaile_Panel).
    ah::Ref<ah::SceneObject> PaytmDetaile_Panel;
    ah::Ref<ah::SceneObject> SorryYouDontHaveEnoughtStar_Panel;
    ah::Ref<ah::SceneObject> TryAfter24Hours_Panel;

    void OnCreated() override;
    void OnStarted() override;

    /// Bound to each pack button with that button's own Packge_Data.
    void Packege_Btn(Packge_Data* data);
    /// Bound to the form's send button.
    void SendEmailF();
    /// Fills the profile picture, name and the form's prefilled fields.
    void WriteData();
    /// A day has passed since the last redemption on this phone, by the phone's clock.
    bool dayCheck();

    // The selection, for tests and the scene's labels.
    int SelectedValue() const { return P_value; }
    int SelectedCoins() const { return temp_Coins; }
    const std::string& SelectedPack() const { return packno; }

private:
    void ClearSelection();

    int P_value = 0;
    int temp_Coins = 0;
    std::string packno = "0";
    ah::Ref<Packge_Data> data;
};
