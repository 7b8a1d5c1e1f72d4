#pragma once
// The remote configuration document: read from the operator's file, checked to have the form the
// hub reads ({"status", "message", "data": [{"KEYWORD", "VALUE"}]}, every value a text), served
// as it stands, and consulted for the wheel prizes and the cash packs.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ah::gameserver {

/// A cash pack: "Paytm_pack_N" is its cash value, "Coins_pack_N" its price.
struct CashPack {
    int number = 0;
    int cash = 0;
    int coins = 0;
};

class ConfigDocument {
public:
    /// Parses and checks a document. On failure returns nullopt and a reason in `error`.
    static std::optional<ConfigDocument> FromText(std::string_view text, std::string& error);
    /// Reads `path`; when the file does not exist, writes the default document there first.
    static std::optional<ConfigDocument> LoadOrCreate(const std::string& path, std::string& error);
    /// The built-in default document.
    static ConfigDocument Default();

    /// Compact JSON of the document, pairs in their file order: the body of the GET answer.
    const std::string& Text() const { return m_text; }
    /// The value of the first pair with this key.
    std::optional<std::string> Get(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return m_pairs; }

    /// The values of "Spinner_Prizes" that read as integers.
    std::vector<int> SpinnerPrizes() const;
    /// The pack whose cash value is `cash` (the lowest pack number when several share it).
    std::optional<CashPack> FindPackByCash(int cash) const;
    /// The remote keys the hub reads that this document lacks (operators get a warning).
    std::vector<std::string> MissingKeys() const;

private:
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

/// Reads a whole decimal 32-bit integer, spaces around it allowed.
std::optional<int> ParseInt(std::string_view text);

}  // namespace ah::gameserver
