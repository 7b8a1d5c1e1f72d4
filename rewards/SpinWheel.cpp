/*
 * Turns a drawn slot into a wheel movement and the resting angle back into a prize. OnActivated
 * loads the configuration and resets the panel, Spin_btn picks the starting speed, and OnFixedStep
 * runs SpinStep until the wheel rests and PrizeRoutine takes over. The spinning flag links these
 * stages: it blocks a second press, keeps the wheel stepping and holds the close button disabled.
 */
#include "rewards/SpinWheel.h"

#include <sstream>
#include <string>

#include "core/DecimalText.h"
#include "core/PrefKeys.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/store/preference_store.h"
#include "rewards/ManageDailySpinner.h"
#include "server/BackEndSide.h"

using ah::Log;

namespace {

constexpr const char* kNotReady = "The wheel is not ready yet. Please try again later.";

std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) out.push_back(piece);
    // getline gives no piece after a final comma, so the empty one is added here. Fifteen prizes
    // with a trailing comma thus count as 16 pieces and are rejected, not quietly accepted.
    if (!text.empty() && text.back() == ',') out.emplace_back();
    return out;
}

void SetShown(const ah::Ref<ah::Button>& b, bool shown) {
    if (ah::Button* button = b.Get()) button->Object().SetActive(shown);
}

}  // namespace

SpinWheel::SpinWheel() = default;

bool SpinWheel::ReadConfiguration() {
    prize.clear();
    PosibleIndex.clear();
    const std::string prizes = ah::PreferenceStore::GetString(PrefKeys::Spinner_Prizes);
    bool prizesOk = true;
    for (const std::string& piece : Pieces(prizes)) {
        const std::optional<int> value = ParseDecimalInt(piece);
        if (!value) prizesOk = false;
        // A bad piece still takes its place as 0, but prizesOk then discards the whole list.
        prize.push_back(value.value_or(0));
    }
    if (!prizesOk || prize.size() != kSlots) {
        Log::Error("\"Spinner_Prizes\" must hold 15 integers, not \"" + prizes +
                   "\": the wheel does not spin");
        prize.clear();
        return false;
    }
    const std::string slots = ah::PreferenceStore::GetString(PrefKeys::Spinner_P_Index);
    for (const std::string& piece : Pieces(slots)) {
        const std::optional<int> value = ParseDecimalInt(piece);
        // Repeated slots are kept and weight the draw: "3,3,7" gives slot 3 two chances in three.
        if (value && *value >= 0 && *value < kSlots)
            PosibleIndex.push_back(*value);
        else
            Log::Warning("\"Spinner_P_Index\" entry \"" + piece + "\" is not a slot: ignored");
    }
    if (PosibleIndex.empty()) {
        Log::Error("\"Spinner_P_Index\" names no slot from 0 to 14 (\"" + slots +
                   "\"): the wheel does not spin");
        return false;
    }
    if (Speeds.size() != kSlots) {
        Log::Error("The wheel has " + std::to_string(Speeds.size()) +
                   " speeds for its 15 slots: it does not spin");
        return false;
    }
    return true;
}

void SpinWheel::OnActivated() {
    // Must come before the labels are written, since they index prize only when this succeeded and
    // the list therefore holds all 15 values.
    m_configured = ReadConfiguration();
    spinning = false;
    anglePerItem = 24;
    SetShown(Spin_Btn, true);
    SetShown(Ads_Btn, false);
    if (Spin_Btn) Spin_Btn->SetInteractable(true);
    if (Message_txt) {
        Message_txt->SetText(kNotReady);
        Message_txt->Object().SetActive(false);
    }
    for (int i = 0; i < kSlots && i < static_cast<int>(Object().ChildCount()); ++i) {
        ah::SceneObject* label = Object().Child(static_cast<size_t>(i))->Child(1);
        ah::Text* text = label ? label->GetComponent<ah::Text>() : nullptr;
        if (text) text->SetText(m_configured ? std::to_string(prize[static_cast<size_t>(i)]) : "-");
    }
    Object().SetLocalEulerAngles({0, 0, 0});
}

void SpinWheel::OnFixedStep() {
    if (spinning) SpinStep();
    if (Close_Btn) Close_Btn->SetInteractable(!spinning);
    const bool locked = TimerInSpinerPanel_txt && TimerInSpinerPanel_txt->Object().ActiveSelf();
    // Visibility is decided anew on each physics step, overriding what OnActivated set.
    SetShown(Spin_Btn, !locked);
    SetShown(Ads_Btn, locked);
}

void SpinWheel::Spin_btn() {
    if (spinning) return;
    // The result of the repeated read is dropped: m_configured changes only in OnActivated,
    // together with the labels.
    if (!m_configured) {
        // Told again on every press: the configuration may have been damaged, not just late.
        ReadConfiguration();
        if (Message_txt) Message_txt->Object().SetActive(true);
        return;
    }
    spinning = true;
    // Speeds are paired with slots for a start at angle 0; from any other angle the same speed
    // would stop elsewhere.
    Object().SetLocalEulerAngles({0, 0, 0});
    if (Spin_Btn) Spin_Btn->SetInteractable(false);
    // Draws a position in PosibleIndex, not a slot number; the slot found there selects the speed.
    const int c = ah::Random::Range(0, static_cast<int>(PosibleIndex.size()));
    speed = static_cast<float>(Speeds[static_cast<size_t>(PosibleIndex[static_cast<size_t>(c)])]);
}

void SpinWheel::SpinStep() {
    if (speed > 0) {
        // The speed drops before it is used, so a start of 100 turns the wheel by 99 + 98 + ... +
        // 0 = 4950 units times the step. With a step of 0.02 s that is 99 degrees, which lies in
        // slot 4 (96 to 120).
        speed = speed - 1;
        ah::Vec3 e = Object().LocalEulerAngles();
        Object().SetLocalEulerAngles({e.x, e.y, e.z + speed * ah::Time::DeltaTime()});
        return;
    }
    const float a = Object().LocalEulerAngles().z;
    std::ostringstream angle;
    angle << a;
    Log::Info("a = " + angle.str());
    speed = 0;
    for (int No = 0; No < kSlots; ++No) {
        // Neighbouring ranges share their border, and the break gives it to the lower slot:
        // exactly 24 degrees is slot 0.
        if (anglePerItem * No <= a && a <= anglePerItem * (No + 1)) {
            if (spinning) {
                StartRoutine(PrizeRoutine(No));
                Log::Info("Prize = " + std::to_string(No));
            }
            break;
        }
    }
}

ah::StepRoutine SpinWheel::PrizeRoutine(int No) {
    // Cleared ahead of the wait, so the close button does not stay disabled for the extra second
    // before the upload.
    spinning = false;
    co_await ah::Wait(1);
    if (!BackEndSide::inst) {
        Log::Error("No game-server client: the wheel's prize cannot be uploaded");
        co_return;
    }
    BackEndSide::inst->Set_Coins_AndReward("RPL_Spinner", prize[static_cast<size_t>(No)], 0, false);
}

void SpinWheel::AdsBtn_press() {
    if (ManageDailySpinner* spinner = ManageDailySpinner::inst.Get()) spinner->DecreaseTime(30);
}
