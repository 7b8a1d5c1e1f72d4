/*
 * Splits a URL from left to right into scheme, host, port and request target, giving up at the
 * first thing it does not accept. ParseUrl screens the whole text for control characters, cuts it
 * at "://" and at the first of "/?#", then reads the pieces. Failures leave through Fail with no
 * url and a reason.
 */
#include "platform/net/url.h"

#include <cctype>

namespace ah {
namespace {

UrlParseResult Fail(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

// Bytes from 0x80 up pass, so a UTF-8 host name goes through unchanged.
bool IsHostChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c >= 0x80;
}

}  // namespace

UrlParseResult ParseUrl(std::string_view text) {
    for (unsigned char c : text)
        // A control character could end the request line early and smuggle in headers.
        if (c <= 0x20 || c == 0x7F) return Fail("spaces or control characters");

    const size_t sep = text.find("://");
    if (sep == std::string_view::npos) return Fail("no scheme");
    ParsedUrl url;
    for (char c : text.substr(0, sep))
        url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (url.scheme != "http" && url.scheme != "https") return Fail("unsupported scheme");

    std::string_view rest = text.substr(sep + 3);
    const size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) return Fail("user information in the URL");

    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return Fail("unclosed IPv6 address");
        std::string_view v6 = authority.substr(1, close - 1);
        if (v6.empty()) return Fail("empty host");
        for (unsigned char c : v6)
            if (!std::isxdigit(c) && c != ':' && c != '.') return Fail("bad IPv6 address");
        url.host = std::string(v6);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Fail("bad host");
            portText = after.substr(1);
            if (portText.empty()) return Fail("empty port");
        }
    } else {
        // The first colon ends the host, so IPv6 without brackets is refused: "::1" has an empty
        // host, and "fe80::1" leaves ":1" as its port.
        const size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return Fail("empty port");
        }
        if (url.host.empty()) return Fail("empty host");
        for (unsigned char c : url.host)
            if (!IsHostChar(c)) return Fail("bad host");
    }

    // Empty here means that no colon was given, because "host:" was refused above.
    if (portText.empty()) {
        url.port = url.IsHttps() ? 443 : 80;
    } else {
        // Five digits keep the sum below 100000, so it cannot overflow before the range check.
        // "00080" still gives 80.
        if (portText.size() > 5) return Fail("bad port");
        int port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return Fail("bad port");
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return Fail("bad port");
        url.port = port;
    }

    // Without a fragment find returns npos and substr keeps the whole tail. "?q=1#top" becomes
    // "/?q=1".
    tail = tail.substr(0, tail.find('#'));
    url.target = tail.empty() || tail.front() != '/' ? "/" + std::string(tail) : std::string(tail);
    return {std::move(url), {}};
}

}  // namespace ah
