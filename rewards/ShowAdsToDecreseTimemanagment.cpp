/*
 * Keeps the number of videos left in the preference store as text and shows it on a panel.
 * dayCheck compares the stored refill time with Timer::CurrantTime and stamps the new time when it
 * says yes. It leaves the count alone, so a caller has to follow a true result with
 * SetSpinnerSkipTime. OnActivated reads the count back and sets the labels and the button from it.
 */
#include "rewards/ShowAdsToDecreseTimemanagment.h"

#include <string>

#include "core/DecimalText.h"
#include "core/PrefKeys.h"
#include "core/Timer.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/time/date_time.h"

using ah::PreferenceStore;

int ShowAdsToDecreseTimemanagment::SpinnerSkipTime() {
    const std::string text = PreferenceStore::GetString(PrefKeys::UserAdsSpinner);
    const std::optional<int> value = ParseDecimalInt(text);
    if (!value) {
        // Nothing refilled yet (or a damaged value): no video may be watched.
        if (!text.empty())
            ah::Log::Warning("\"UserAdsSpinner\" holds \"" + text + "\", not a number: read as 0");
        return 0;
    }
    return *value;
}

void ShowAdsToDecreseTimemanagment::SetSpinnerSkipTime(int value) {
    PreferenceStore::SetString(PrefKeys::UserAdsSpinner, std::to_string(value));
}

// A true result uses up the period, because the new time is stored before returning: a second call
// straight after it gets false.
bool ShowAdsToDecreseTimemanagment::dayCheck() {
    if (PreferenceStore::HasKey(PrefKeys::ShowAdsForSpinner_Date)) {
        const std::string stored = PreferenceStore::GetString(PrefKeys::ShowAdsForSpinner_Date);
        if (auto last = ah::DateTime::Parse(stored)) {
            ah::Log::Info("LastDay: " + last->ToString());
            ah::Log::Info("CurrDay: " + Timer::CurrantTime.ToString());
            const ah::TimeSpan d = Timer::CurrantTime - *last;
            ah::Log::Info("Hours = " + std::to_string(d.Hours()) +
                          "           Day = " + std::to_string(d.Days()));
            // Both parts must be small to refuse: 11 h 59 min is refused, 12 h passes, and the
            // Days test lets a span of a day or more through whatever Hours gives.
            if (d.Hours() <= 11 && d.Days() <= 0) return false;
        } else {
            // Only this rule writes the key; an unreadable one is repaired by a fresh refill.
            ah::Log::Warning("\"ShowAdsForSpinner_Date\" holds \"" + stored +
                             "\", not a date: the allowance is refilled");
        }
    } else {
        ah::Log::Info("New Reward!");
    }
    PreferenceStore::SetString(PrefKeys::ShowAdsForSpinner_Date, Timer::CurrantTime.ToString());
    return true;
}

// The panel is filled once per activation, so a count changed while it is open appears the next
// time it is activated.
void ShowAdsToDecreseTimemanagment::OnActivated() {
    const int remaining = SpinnerSkipTime();
    // A negative count (an allowance lowered under a running period) is spent as well.
    const bool spent = remaining <= 0;
    if (ShowCounter) ShowCounter->SetText(std::to_string(remaining));
    if (Message) {
        Message->SetText("You can watch ads only " +
                         PreferenceStore::GetString(PrefKeys::GetSpinnerCounter) +
                         " time in one day");
        Message->Object().SetActive(spent);
    }
    if (Ads_btn) Ads_btn->SetInteractable(!spent);
}
