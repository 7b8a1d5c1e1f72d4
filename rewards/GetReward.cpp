/*
 * Keeps the title, amount and reload choice in fields and copies the texts to the labels on
 * activation and on Fill, so filling may come before or after showing.
 */
#include "rewards/GetReward.h"

void GetReward::OnActivated() {
    if (Title_txt) Title_txt->SetText(Title);
    if (Value_txt) Value_txt->SetText(std::to_string(Value));
}

void GetReward::Fill(const std::string& title, int value, bool reloadLevel) {
    Title = title;
    Value = value;
    ReloadLevel = reloadLevel;
    OnActivated();
}

void GetReward::ContinueBtn_press() {
    if (ReloadLevel) {
        ah::Engine& engine = ah::Engine::Get();
        engine.LoadScene(engine.ActiveSceneIndex());
    } else {
        Object().SetActive(false);
    }
}
