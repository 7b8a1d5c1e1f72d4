#include "platform/net/url.h"

#include <gtest/gtest.h>

namespace ah {
namespace {

TEST(Url, SplitsWhatAConnectionNeeds) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* target;
    };
    const Case cases[] = {
        {"http://127.0.0.1:5000/login/", "http", "127.0.0.1", 5000, "/login/"},
        {"http://example.com", "http", "example.com", 80, "/"},
        {"https://example.com", "https", "example.com", 443, "/"},
        {"HTTPS://Example.com:8443/a/b?x=1&y=2#frag", "https", "Example.com", 8443, "/a/b?x=1&y=2"},
        {"http://host?q=1", "http", "host", 80, "/?q=1"},
        {"http://host#top", "http", "host", 80, "/"},
        {"http://[::1]:8080/v1", "http", "::1", 8080, "/v1"},
        {"http://[::1]/", "http", "::1", 80, "/"},
        {"http://my_host-1.local:1/", "http", "my_host-1.local", 1, "/"},
        {"http://h:65535/%20x", "http", "h", 65535, "/%20x"},
    };
    for (const auto& c : cases) {
        const UrlParseResult r = ParseUrl(c.text);
        ASSERT_TRUE(r.url.has_value()) << c.text << ": " << r.error;
        EXPECT_EQ(r.url->scheme, c.scheme) << c.text;
        EXPECT_EQ(r.url->host, c.host) << c.text;
        EXPECT_EQ(r.url->port, c.port) << c.text;
        EXPECT_EQ(r.url->target, c.target) << c.text;
        EXPECT_TRUE(r.error.empty());
    }
}

TEST(Url, RefusesWithAReason) {
    const char* bad[] = {
        "",
        "example.com/path",
        "ftp://example.com/",
        "http//example.com",
        "http://",
        "http:///path",
        "http://:80/",
        "http://host:/",
        "http://host:0/",
        "http://host:65536/",
        "http://host:123456/",
        "http://host:8x/",
        "http://user:secret@host/",
        "http://[::1/",
        "http://[]/",
        "http://[::1]x/",
        "http://host name/",
        "http://host/a b",
        "http://host/a\r\nX-Injected: 1",
        "http://ho\tst/",
        "http://host/\x7F",
        "http://ho$t/",
    };
    for (const char* text : bad) {
        const UrlParseResult r = ParseUrl(text);
        EXPECT_FALSE(r.url.has_value()) << text;
        EXPECT_FALSE(r.error.empty()) << text;
    }
}

}  // namespace
}  // namespace ah
