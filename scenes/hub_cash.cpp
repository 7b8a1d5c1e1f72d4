// The Hub's cash tab: the profile, the six packs, the details form and the outcome panels.
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "rewards/CashWithdrawal.h"
#include "rewards/Packge_Data.h"
#include "scenes/hub_panels.h"
#include "screens/UiManager.h"

using namespace ah;

namespace scenes {
namespace {

// Builds the tab where coins are exchanged for cash, together with the modal panels that belong to
// it. Pressing a pack passes its `Packge_Data` to the tab's `CashWithdrawal`, and the form's
// Redeem button calls the same component. The form and message panels hang from the canvas root
// rather than the tab, so they don't move when the tab's page slides. Some panels are stored in
// `UiManager`, where an outcome panel that already exists is kept.
constexpr int kPacks = 6;
// The scene's values until the configuration's arrive.
constexpr int kScenePrice[kPacks] = {1000, 2500, 5000, 10000, 25000, 50000};
// Paired with `kScenePrice` by index: entry 0 gives 10 for 1000 coins and entry 5 gives 500 for
// 50000, the same 100 coins per unit throughout. Both arrays must keep `kPacks` entries in
// matching order.
constexpr int kSceneCash[kPacks] = {10, 25, 50, 100, 250, 500};
const Color kWarning = Color::Rgb8(255, 120, 110);
const Color kPackColour = Color::Rgb8(48, 58, 112);

// A modal message with an OK button that closes it and `alsoClose`.
SceneObject* MessagePanel(SceneObject* root, const std::string& name, const std::string& title,
                          const std::string& text, SceneObject* alsoClose = nullptr) {
    SceneObject* panel = nullptr;
    SceneObject* card = ModalPanel(root, name, {860, 640}, &panel);
    Label(card, name + "Title", {0, 180}, title, 64);
    Label(card, name + "Text", {0, 60}, text, 42);
    // `Hider` accepts nullptr and then returns an action that does nothing, so the OK button can
    // call both without checking whether a second panel was given.
    std::function<void()> hide = Hider(panel), hideToo = Hider(alsoClose);
    UiButton(card, name + "OkButton", {0, -180}, {400, 140}, look::ButtonSprite(look::kButton),
             "OK", [hide, hideToo] {
                 hide();
                 hideToo();
             });
    panel->SetActive(false);
    return panel;
}

// Takes the field by reference and fills it in place. A panel already stored there stays as it is,
// and then the title, text and `alsoClose` passed here have no effect.
void PanelIfMissing(Ref<SceneObject>& field, SceneObject* root, const std::string& name,
                    const std::string& title, const std::string& text,
                    SceneObject* alsoClose = nullptr) {
    if (!field) field = MessagePanel(root, name, title, text, alsoClose);
}

}  // namespace

SceneObject* BuildCashTab(const SharedCanvas& canvas, SceneObject* parent) {
    UiManager* ui = canvas.ui;
    SceneObject* tab = UiPanel(parent, "CashTab", {0, 0}, {1, 1}, Color::Clear());
    auto* cash = tab->AddComponent<CashWithdrawal>();
    Ref<CashWithdrawal> cashRef = cash;

    Label(tab, "CashTitle", {0, 700}, "Redeem your coins", 72);
    cash->UserPhoto =
        UiImage(tab, "UserPhoto", {-330, 520}, {160, 160}, Sprite{"rounded_box", look::kOff, ""})
            ->GetComponent<Image>();
    cash->UserName_txt = UiText(tab, "UserName_txt", {120, 520}, {640, 100}, "", 56, look::kText)
                             ->GetComponent<Text>();

    for (int i = 0; i < kPacks; ++i) {
        // Two columns and three rows, filled left to right: pack 1 is at (-250, 300), pack 4 (i =
        // 3) at (250, 50) and pack 6 at (250, -200). The integer division i / 2 gives the row.
        const float x = (i % 2 == 0) ? -250.0f : 250.0f;
        const float y = 300.0f - static_cast<float>(i / 2) * 250.0f;
        const std::string name = "Pack" + std::to_string(i + 1);
        // Created with an empty action because the listener needs the `Packge_Data`, which can
        // only be added once the button exists.
        SceneObject* button = UiButton(tab, name + "Button", {x, y}, {460, 220},
                                       look::ButtonSprite(kPackColour), "", {});
        auto* pack = button->AddComponent<Packge_Data>();
        // Numbered from 1, unlike the array index, to match the object names `Pack1` to `Pack6`.
        pack->Pack_No = i + 1;
        // The numbers in the component and the texts on the button come from the same array
        // entries. Whatever changes one later has to change the other, or the player sees a
        // different price from the one the pack carries.
        pack->Coins = kScenePrice[i];
        pack->PaytmValue = kSceneCash[i];
        pack->Paytmcash_text =
            UiText(button, name + "Cash", {0, 40}, {440, 90},
                   "PayTm " + std::to_string(kSceneCash[i]) + ".00", 56, look::kAccent)
                ->GetComponent<Text>();
        pack->Coins_text = UiText(button, name + "Coins", {0, -50}, {440, 70},
                                  std::to_string(kScenePrice[i]) + " Coins", 40, look::kText)
                               ->GetComponent<Text>();
        Ref<Packge_Data> packRef = pack;
        button->GetComponent<Button>()->AddListener([cashRef, packRef] {
            if (CashWithdrawal* c = cashRef.Get()) c->Packege_Btn(packRef.Get());
        });
    }

    // `MessagePanel` returns its panel already hidden, so these can be stored directly and wait
    // until something activates them.
    cash->SorryYouDontHaveEnoughtStar_Panel =
        MessagePanel(canvas.root, "SorryYouDontHaveEnoughtStar_Panel", "Not enough coins",
                     "Play a few more games and come back");
    cash->TryAfter24Hours_Panel =
        MessagePanel(canvas.root, "TryAfter24Hours_Panel", "Come back tomorrow",
                     "One redemption a day: try after 24 hours");

    // The details form.
    SceneObject* form = nullptr;
    SceneObject* card = ModalPanel(canvas.root, "PaytmDetaile_Panel", {900, 1100}, &form);
    Label(card, "FormTitle", {0, 440}, "Your Paytm details", 64);
    Label(card, "FormNameLabel", {0, 300}, "Name", 44);
    cash->UserName = UiInputField(card, "UserName", {0, 210}, {760, 120}, "Your name")
                         ->GetComponent<InputField>();
    // Kept as an object, not as its `Text`, because the warning is switched by activating the
    // whole object; both warnings start hidden.
    SceneObject* w1 =
        UiText(card, "Warrinig_1", {0, 120}, {760, 60}, "Please enter your name", 38, kWarning);
    Label(card, "FormNumberLabel", {0, 30}, "Paytm mobile number", 44);
    cash->User_Paytm_Number =
        UiInputField(card, "User_Paytm_Number", {0, -60}, {760, 120}, "10-digit number")
            ->GetComponent<InputField>();
    SceneObject* w2 = UiText(card, "Warrinig_2", {0, -150}, {760, 60},
                             "The mobile number must have 10 digits", 38, kWarning);
    w1->SetActive(false);
    w2->SetActive(false);
    cash->Warrinig_1 = w1;
    cash->Warrinig_2 = w2;
    UiButton(card, "SendButton", {0, -290}, {600, 150}, look::ButtonSprite(look::kButton), "Redeem",
             [cashRef] {
                 if (CashWithdrawal* c = cashRef.Get()) c->SendEmailF();
             });
    UiButton(card, "FormCloseButton", {0, -450}, {400, 120}, look::ButtonSprite(look::kOff),
             "Close", Hider(form), look::kText);
    form->SetActive(false);
    // The form is shared by two owners. `BuildHubPanels` also copies this field into its
    // `PanelManager`, so the cash tab has to be built before the Hub's panels.
    ui->PaytmDetaile_Panel = form;
    cash->PaytmDetaile_Panel = form;

    PanelIfMissing(ui->Block_panel, canvas.root, "Block_panel", "Device blocked",
                   "This device cannot redeem cash");
    PanelIfMissing(ui->SuccefullyComplete_Panel, canvas.root, "SuccefullyComplete_Panel",
                   "Redeemed!", "Your cash is on its way to your wallet");
    // OK here also hides the loading panel, so a failed redemption doesn't leave the player behind
    // it. `Lodding_Panel` is read now, not at the press, so it must be set before this tab is
    // built; otherwise OK closes only the message.
    PanelIfMissing(ui->FailedTransuction_Panel, canvas.root, "FailedTransuction_Panel",
                   "Transaction failed", "Nothing was taken: please try again later",
                   ui->Lodding_Panel.Get());
    return tab;
}

}  // namespace scenes
