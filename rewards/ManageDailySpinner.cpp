/*
 * Shows the wait for the next spin and edits a stored target date, using two separate sources.
 * OnFrame compares Timer's target and current times every frame, while DecreaseTime and
 * setTargetTime only write the "TargetDate" preference, which OnFrame does not read.
 */
#include "rewards/ManageDailySpinner.h"

#include "core/PrefKeys.h"
#include "core/Timer.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/time/date_time.h"

using ah::PreferenceStore;

void ManageDailySpinner::OnCreated() {
    inst = this;
}

void ManageDailySpinner::OnStarted() {
    // Keeps the hub label hidden until OnFrame first decides whether there is a wait to show.
    if (Timer_txt) Timer_txt->Object().SetActive(false);
}

void ManageDailySpinner::OnFrame() {
    const ah::TimeSpan d = Timer::TargetTime - Timer::CurrantTime;
    // Only the time of day counts, as on the server clock's own test.
    const bool available = d.Hours() <= 0 && d.Minutes() <= 0 && d.Seconds() <= 0;
    // Parts are not zero-padded: 1 hour, 5 minutes and 9 seconds reads "1 : 5 : 9".
    const std::string text = std::to_string(d.Hours()) + " : " + std::to_string(d.Minutes()) +
                             " : " + std::to_string(d.Seconds());
    for (const ah::Ref<ah::Text>& label : {Timer_txt, TimerInSpinerPanel_txt}) {
        ah::Text* t = label.Get();
        if (!t) continue;
        // The whole label object is switched, so its active state tells whether a wait is running.
        t->Object().SetActive(!available);
        if (!available) t->SetText(text);
    }
}

void ManageDailySpinner::SpinWheelBtn_press() {
    if (ah::SceneObject* panel = Spinner_Panel.Get()) panel->SetActive(true);
}

void ManageDailySpinner::DecreaseTime(int minut) {
    if (ah::SceneObject* panel = Ads_Panel.Get()) panel->SetActive(false);
    if (!PreferenceStore::HasKey(PrefKeys::TargetDate)) return;
    const std::string stored = PreferenceStore::GetString(PrefKeys::TargetDate);
    const auto target = ah::DateTime::Parse(stored);
    if (!target) {
        ah::Log::Warning("\"TargetDate\" holds \"" + stored + "\", not a date: left as it is");
        return;
    }
    // With `minut` 30, a stored 12:00 becomes 11:30.
    PreferenceStore::SetString(PrefKeys::TargetDate, target->AddMinutes(-minut).ToString());
}

void ManageDailySpinner::setTargetTime(int hours) {
    PreferenceStore::SetString(PrefKeys::TargetDate,
                               (ah::DateTime::Now() + ah::TimeSpan::FromHours(hours)).ToString());
}
