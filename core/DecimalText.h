#pragma once
// Whole numbers written as decimal text in the preference store and the remote configuration.
#include <charconv>
#include <optional>
#include <string_view>

/// A decimal int, optionally signed and surrounded by blanks; nullopt for anything else
/// (empty, "7x", "1.5", out of range).
inline std::optional<int> ParseDecimalInt(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return std::nullopt;
    text = text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
    if (text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}
