#pragma once
// A one-line text entry. A press selects it; typed text (fed by the window for the selected
// field through EventSystem::TypeText) is filtered by the content type and cut at the character
// limit; leaving the field reports the text through onEndEdit.
#include <functional>
#include <string>

#include "platform/math/color.h"
#include "platform/ui/selectable.h"

namespace ah {

class InputField : public Selectable {
    AH_COMPONENT(InputField)
public:
    enum class ContentType {
        Standard,       ///< any printable text
        IntegerNumber,  ///< digits, with one leading '-'
        Alphanumeric,   ///< ASCII letters and digits
        Name,           ///< letters, single spaces and apostrophes; each word capitalised
        EmailAddress,   ///< ASCII letters, digits, one '@', no "..", the usual specials
        Pin,            ///< digits, shown as '*'
    };

    std::string text;
    /// Characters (not bytes) allowed; 0 for no limit.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    /// Shown, greyed, while the field is empty and not being edited.
    std::string placeholder;
    float fontSize = 40;
    Color textColor = Color::Black();
    Color placeholderColor{0.5f, 0.5f, 0.5f, 0.75f};
    /// Runs with the text when the field stops being edited (deselected or hidden).
    std::function<void(const std::string&)> onEndEdit;
    /// Runs with the text after every change.
    std::function<void(const std::string&)> onValueChanged;

    /// Replaces the text, filtered and cut like typed text.
    void SetText(std::string value);
    const std::string& GetText() const { return text; }
    /// Appends what the filter and the limit let through. Ignored when not interactable.
    void TypeText(const std::string& utf8);
    /// Removes the last character.
    void Backspace();
    /// Selected and taking text.
    bool IsEditing() const { return m_editing; }
    /// The text as drawn ('*' for each character of a pin).
    std::string DisplayText() const;

    void OnDraw(DrawList& list) override;
    void OnDeactivated() override;

protected:
    void OnSelect() override;
    void OnDeselect() override;

private:
    /// Whether `ch` (one UTF-8 character) may follow `current`; may change its case.
    bool Accept(const std::string& current, std::string& ch) const;
    /// Appends the accepted characters of `utf8` to `target` within the limit.
    void AppendFiltered(std::string& target, const std::string& utf8) const;
    void EndEdit();

    bool m_editing = false;
};

}  // namespace ah
