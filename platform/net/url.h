#pragma once
// Splitting an http(s) URL into what a connection needs. Only what the client speaks is
// accepted; anything odd is refused with a reason rather than guessed at.
#include <optional>
#include <string>
#include <string_view>

namespace ah {

/// The parts of "scheme://host[:port][/path][?query][#fragment]".
struct ParsedUrl {
    std::string scheme;  ///< "http" or "https", lower case
    std::string host;    ///< IPv6 literals without their brackets
    int port = 0;        ///< the explicit port, else 80 or 443
    std::string target;  ///< path and query, at least "/"; the fragment is dropped

    bool IsHttps() const { return scheme == "https"; }
};

/// The result of ParseUrl: the parts, or why the text is not a usable URL.
struct UrlParseResult {
    std::optional<ParsedUrl> url;
    std::string error;  ///< e.g. "unsupported scheme"; empty on success
};

/// Never throws. Refuses user information ("user@host"), spaces and control characters anywhere,
/// an empty host, and ports outside 1..65535.
UrlParseResult ParseUrl(std::string_view text);

}  // namespace ah
