#include "screens/WelcomPanel.h"

#include "core/MainGameManager.h"
#include "core/PrefKeys.h"
#include "platform/store/preference_store.h"

namespace {

void Show(const ah::Ref<ah::SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

}  // namespace

WelcomPanel::WelcomPanel() {
    Schedulable("Login_btn", &WelcomPanel::Login_btn);
    Schedulable("LoginComplet", &WelcomPanel::LoginComplet);
}

void WelcomPanel::OnCreated() {
    inst = this;
}

size_t WelcomPanel::CharacterCount(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;  // not a continuation byte
    return n;
}

void WelcomPanel::Login_btn() {
    const std::string number = MobileNumber_input ? MobileNumber_input->GetText() : "";
    if (number.empty() || CharacterCount(number) != 10) {
        Show(Warning, true);
        return;
    }
    Show(Warning, false);
    Show(Loading_panel, true);
    MainGameManager::SetUserMobileNumber(number);
    // A second press starts the wait afresh rather than completing twice.
    CancelScheduled("LoginComplet");
    Schedule("LoginComplet", 2);
}

void WelcomPanel::LoginComplet() {
    CancelScheduled("LoginComplet");
    ah::PreferenceStore::SetString(PrefKeys::FirstTime, "No");
    // The overlay goes with the panel, so a later showing does not open behind it.
    Show(Loading_panel, false);
    Object().SetActive(false);
}
