/*
 * Filters, stores and draws one line of UTF-8 text. SetText and TypeText both run their input
 * through AppendFiltered, which splits it into characters and asks Accept about each one against
 * the text built so far. The callbacks run after the new text is stored, and onValueChanged only
 * when it differs from the old. Selection switches editing on; deselection and deactivation both
 * lead to EndEdit.
 */
#include "platform/ui/input_field.h"

#include <cstring>

#include "platform/engine/scene_object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ah {
namespace {

// Length of the UTF-8 character starting at s[i]; 0 for a malformed one.
size_t CharLength(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xC3, which starts "é", shifted right by 5
    // is 0x6, so 2 bytes. A continuation byte in this place matches no case and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

size_t CountChars(const std::string& s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = CharLength(s, i);
        // A malformed byte counts as one character, which also keeps the loop moving.
        i += n ? n : 1;
        ++count;
    }
    return count;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// `ch` must not be empty, since ch[0] is read; AppendFiltered passes at least one byte.
bool InputField::Accept(const std::string& current, std::string& ch) const {
    if (ch.size() == 1) {
        unsigned char c = static_cast<unsigned char>(ch[0]);
        if (c < 0x20 || c == 0x7F) return false;
    }
    const bool ascii = ch.size() == 1;
    const char c = ch[0];
    const char last = current.empty() ? '\0' : current.back();
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // The minus is taken only as the first character, so "5-3" becomes "53".
            return ascii && (IsDigit(c) || (c == '-' && current.empty()));
        case ContentType::Pin:
            return ascii && IsDigit(c);
        case ContentType::Alphanumeric:
            return ascii && (IsDigit(c) || IsAsciiLetter(c));
        case ContentType::Name:
            if (!ascii) return true;  // letters of other scripts
            if (c == ' ') return !current.empty() && last != ' ';
            if (c == '\'') return true;
            if (!IsAsciiLetter(c)) return false;
            // Only the first letter and letters after a space are raised: "mary o'neil" becomes
            // "Mary O'neil".
            if ((current.empty() || last == ' ') && c >= 'a' && c <= 'z')
                ch[0] = static_cast<char>(c - 'a' + 'A');
            return true;
        case ContentType::EmailAddress:
            if (!ascii) return false;
            if (IsDigit(c) || IsAsciiLetter(c)) return true;
            if (c == '@') return current.find('@') == std::string::npos;
            if (c == '.') return last != '.';
            return std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
    }
    return false;
}

void InputField::AppendFiltered(std::string& target, const std::string& utf8) const {
    size_t count = CountChars(target);
    for (size_t i = 0; i < utf8.size();) {
        size_t n = CharLength(utf8, i);
        if (n == 0) {  // a stray byte: dropped
            ++i;
            continue;
        }
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        std::string ch = utf8.substr(i, n);
        i += n;
        // `target` already holds the characters accepted before this one, so the rules about the
        // previous character see the real one. Rejected characters use up no room: with a limit of
        // 4, a pin given "12a345" becomes "1234".
        if (!Accept(target, ch)) continue;
        target += ch;
        ++count;
    }
}

// Works on a field that is not interactable too, unlike TypeText. Filtering starts from an empty
// string, so the old text has no influence on what is accepted.
void InputField::SetText(std::string value) {
    std::string filtered;
    AppendFiltered(filtered, value);
    if (filtered == text) return;
    text = std::move(filtered);
    if (onValueChanged) {
        // A copy is run, so a callback that assigns a new onValueChanged does not destroy the
        // function it is running in.
        auto fn = onValueChanged;
        fn(text);
    }
}

void InputField::TypeText(const std::string& utf8) {
    if (!interactable) return;
    std::string next = text;
    AppendFiltered(next, utf8);
    if (next == text) return;
    text = std::move(next);
    if (onValueChanged) {
        auto fn = onValueChanged;
        fn(text);
    }
}

void InputField::Backspace() {
    if (!interactable || text.empty()) return;
    // Steps back over continuation bytes to the lead byte, so the two bytes of "é" go together.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    if (onValueChanged) {
        auto fn = onValueChanged;
        fn(text);
    }
}

std::string InputField::DisplayText() const {
    if (contentType == ContentType::Pin) return std::string(CountChars(text), '*');
    return text;
}

void InputField::OnSelect() {
    if (interactable) m_editing = true;
}

void InputField::OnDeselect() {
    EndEdit();
}

void InputField::OnDeactivated() {
    EndEdit();
}

void InputField::EndEdit() {
    if (!m_editing) return;
    // Cleared before the callback: if onEndEdit deselects or hides the field, the nested call
    // returns at once and the edit is reported a single time.
    m_editing = false;
    if (onEndEdit) {
        auto fn = onEndEdit;
        fn(text);
    }
}

void InputField::OnDraw(DrawList& list) {
    int order = 0;
    if (!Canvas::DrawOrder(Object(), order)) return;
    std::string shown = DisplayText();
    Color colour = textColor;
    if (m_editing) {
        shown += "|";
    } else if (shown.empty()) {
        shown = placeholder;
        colour = placeholderColor;
    }
    if (shown.empty()) return;
    AddScreenText(list, Object(), std::move(shown), fontSize, colour, order);
}

}  // namespace ah
