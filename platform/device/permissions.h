#pragma once
// Runtime permissions of the phone platform. Linux asks nobody, so this simulator keeps each
// permission's state in the preference store (it survives a restart, as on a phone) and answers a
// request the way its policy says: with a dialog the player taps (drawn above every canvas), or
// at once with a scripted answer. Answers arrive on the main thread at the next frame's step 1.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ah {

class Permissions {
public:
    static constexpr std::string_view kMicrophone = "android.permission.RECORD_AUDIO";

    enum class State { NotAsked, Granted, Denied, DeniedNeverAsk };
    enum class Answer { Allow, Deny, DenyNeverAsk };
    /// How a request is answered: "ask" shows the dialog; the others answer at once.
    enum class Policy { Ask, Allow, Deny, DenyNeverAsk };

    static bool HasUserAuthorizedPermission(std::string_view permission);
    static State StateOf(std::string_view permission);

    /// Asks for `permission`. Already granted: answered Allow. Denied with never-ask: answered
    /// DenyNeverAsk without a dialog. Otherwise the next scripted answer, else the policy.
    static void RequestUserPermission(std::string_view permission,
                                      std::function<void(Answer)> done = {});
    /// True while the dialog is up.
    static bool DialogShown();

    static void SetPolicy(Policy policy);
    static Policy GetPolicy();
    /// "ask", "allow", "deny" or "never"; nullopt for anything else.
    static std::optional<Policy> ParsePolicy(std::string_view text);
    /// The next request (only) gets this answer, whatever the policy.
    static void ScriptNextAnswer(Answer answer);
    /// Back to the "ask" policy with nothing scripted. Stored states stay.
    static void Reset();
};

}  // namespace ah
