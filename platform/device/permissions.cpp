/*
 * Decides how a permission request is answered and remembers the answer. RequestUserPermission
 * tries the stored state first, then a scripted answer, then the policy, and opens the dialog when
 * none of these settles it. Each of these paths ends in Deliver, which stores the answer and then
 * calls the caller back. The policy, the scripted answer and the open dialog live in one
 * process-wide state without a lock, while the answers themselves live in the preference store.
 */
#include "platform/device/permissions.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_builder.h"

namespace ah {
namespace {

struct PermissionState {
    Permissions::Policy policy = Permissions::Policy::Ask;
    // Empty when nothing is scripted; the request that uses the answer empties it again.
    std::optional<Permissions::Answer> scripted;
    Ref<SceneObject> dialog;
};

PermissionState& S() {
    static PermissionState state;
    return state;
}

std::string Key(std::string_view permission) {
    return "ah.permission." + std::string(permission);
}

// These words are the stored format that StateOf reads back, so the two must change together. A
// word StateOf does not know counts as NotAsked.
void Store(std::string_view permission, Permissions::Answer answer) {
    const char* text = answer == Permissions::Answer::Allow  ? "granted"
                       : answer == Permissions::Answer::Deny ? "denied"
                                                             : "never";
    PreferenceStore::SetString(Key(permission), text);
}

// Delivers at the next frame's step 1, as the platform's callbacks arrive.
void Deliver(std::string permission, Permissions::Answer answer,
             std::function<void(Permissions::Answer)> done) {
    // The answer is stored before the callback runs, so a callback that asks StateOf already sees
    // it. Until then StateOf still gives the old state.
    auto fn = [permission = std::move(permission), answer, done = std::move(done)] {
        Store(permission, answer);
        if (done) done(answer);
    };
    // Without an engine there is no frame to wait for, so the callback runs before
    // RequestUserPermission returns.
    if (Engine::Exists())
        Engine::Get().Post(std::move(fn));
    else
        fn();
}

void CloseDialog() {
    if (SceneObject* d = S().dialog.Get()) Destroy(d);
    // Emptying the handle makes DialogShown false at once, without waiting for the object's
    // removal.
    S().dialog.Reset();
}

// What the phone shows: a dimmed screen with the question and one button per answer.
void ShowDialog(std::string permission, bool askedBefore,
                std::function<void(Permissions::Answer)> done) {
    // There is one dialog handle, so an earlier dialog has to go before it is overwritten.
    CloseDialog();
    SceneObject* root = UiCanvas("PermissionDialog", 1000);
    // The question has to outlive a scene load, or the request would lose its buttons and get no
    // answer.
    KeepAcrossScenes(root);
    S().dialog = root;
    SceneObject* dim = UiPanel(root, "PermissionDim", {0, 0}, {1, 1}, Color{0, 0, 0, 0.6f});
    // The dimmed panel covers the screen and takes the touches that miss the buttons, so they do
    // not reach the game below.
    dim->GetComponent<Image>()->raycastTarget = true;
    SceneObject* card = UiImage(dim, "PermissionCard", {0, 0}, {900, askedBefore ? 820.f : 660.f},
                                Sprite{"rounded_box", Color::Rgb8(250, 250, 252), ""});
    const bool audio = permission == Permissions::kMicrophone;
    UiText(card, "PermissionQuestion", {0, askedBefore ? 250.f : 170.f}, {800, 200},
           audio ? "Allow arcadehub to record audio?" : "Allow arcadehub: " + permission + "?", 48,
           Color::Rgb8(30, 30, 40));
    // Builds one click handler per button. Each holds its own copy of the permission and callback,
    // because ShowDialog has returned by the time of the tap.
    auto answer = [permission, done](Permissions::Answer a) {
        return [permission, done, a] {
            CloseDialog();
            Deliver(permission, a, done);
        };
    };
    const Color blue = Color::Rgb8(40, 110, 230);
    UiButton(card, "PermissionAllow", {0, askedBefore ? 60.f : -20.f}, {700, 130},
             Sprite{"rounded_box", blue, ""}, "Allow", answer(Permissions::Answer::Allow),
             Color::White());
    UiButton(card, "PermissionDeny", {0, askedBefore ? -100.f : -180.f}, {700, 130},
             Sprite{"rounded_box", Color::Rgb8(220, 222, 230), ""}, "Deny",
             answer(Permissions::Answer::Deny), Color::Rgb8(30, 30, 40));
    // The third button appears once the permission has been denied before, which is why the card
    // is taller then. Buttons sit 160 apart (60, -100, -260) and are 130 high, leaving gaps of 30.
    if (askedBefore)
        UiButton(card, "PermissionNeverAsk", {0, -260}, {700, 130},
                 Sprite{"rounded_box", Color::Rgb8(220, 222, 230), ""}, "Deny & don't ask again",
                 answer(Permissions::Answer::DenyNeverAsk), Color::Rgb8(30, 30, 40));
}

}  // namespace

Permissions::State Permissions::StateOf(std::string_view permission) {
    const std::string text = PreferenceStore::GetString(Key(permission));
    if (text == "granted") return State::Granted;
    if (text == "denied") return State::Denied;
    if (text == "never") return State::DeniedNeverAsk;
    return State::NotAsked;
}

bool Permissions::HasUserAuthorizedPermission(std::string_view permission) {
    return StateOf(permission) == State::Granted;
}

void Permissions::RequestUserPermission(std::string_view permission,
                                        std::function<void(Answer)> done) {
    // The stored state comes before the script and the policy, so a request settled here leaves a
    // scripted answer waiting for a later one.
    const State state = StateOf(permission);
    if (state == State::Granted) return Deliver(std::string(permission), Answer::Allow, done);
    if (state == State::DeniedNeverAsk)
        return Deliver(std::string(permission), Answer::DenyNeverAsk, done);
    PermissionState& s = S();
    if (s.scripted) {
        Answer a = *s.scripted;
        // Emptied before delivery, since the callback may run at once and make another request.
        s.scripted.reset();
        return Deliver(std::string(permission), a, done);
    }
    switch (s.policy) {
        case Policy::Allow:
            return Deliver(std::string(permission), Answer::Allow, done);
        case Policy::Deny:
            return Deliver(std::string(permission), Answer::Deny, done);
        case Policy::DenyNeverAsk:
            return Deliver(std::string(permission), Answer::DenyNeverAsk, done);
        case Policy::Ask:
            break;
    }
    // With nobody to tap a button the request would stay open, so it is answered Deny, which is
    // also stored.
    if (!Engine::Exists()) {
        Log::Warning("Permission request without a screen to ask on: denied");
        return Deliver(std::string(permission), Answer::Deny, done);
    }
    ShowDialog(std::string(permission), state == State::Denied, std::move(done));
}

bool Permissions::DialogShown() {
    return static_cast<bool>(S().dialog);
}

void Permissions::SetPolicy(Policy policy) {
    S().policy = policy;
}

Permissions::Policy Permissions::GetPolicy() {
    return S().policy;
}

std::optional<Permissions::Policy> Permissions::ParsePolicy(std::string_view text) {
    if (text == "ask") return Policy::Ask;
    if (text == "allow") return Policy::Allow;
    if (text == "deny") return Policy::Deny;
    if (text == "never") return Policy::DenyNeverAsk;
    return std::nullopt;
}

void Permissions::ScriptNextAnswer(Answer answer) {
    S().scripted = answer;
}

void Permissions::Reset() {
    CloseDialog();
    PermissionState& s = S();
    s.policy = Policy::Ask;
    s.scripted.reset();
}

}  // namespace ah
