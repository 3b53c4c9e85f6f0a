/*
 * Feeds tables of addresses to the functions in platform::address and checks how they read a
 * scheme and host, which addresses may be opened, which hosts are loopback and where a token may
 * go. The tests share no state. Each one walks its own table and prints the input with a failure,
 * so a failing row is identified and the rows after it still run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Address.h"

using namespace platform;

TEST(Address, SchemeAndHost) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
    } cases[] = {
        {"https://Example.com/a?b#c", "https", "example.com"},
        {"HTTP://user:pw@127.0.0.1:8080/x", "http", "127.0.0.1"},
        {"http://[::1]:9000/", "http", "[::1]"},
        {"ftp://files.example", "ftp", "files.example"},
        {"javascript:alert(1)", "", "javascript"},
        {"assets/x.png", "", "assets"},
        {"foo?x=http://example.com", "", "foo?x=http"},
        {"1http://x", "", "x"},
        {"://nothing", "", "nothing"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(address::scheme(c.url), c.scheme) << c.url;
        if (*c.scheme) {
            EXPECT_EQ(address::host(c.url), c.host) << c.url;
        }
    }
}

TEST(Address, WebAndOpenableAddresses) {
    struct Case {
        const char* url;
        bool web, openable;
    } cases[] = {
        {"https://support.example.com/help?id=1&x=2", true, true},
        {"HTTPS://EXAMPLE.COM", true, true},
        {"http://127.0.0.1:8080/", true, true},
        {"https://", true, false},
        {"https:///path", true, false},
        {"http://exa mple.com", true, false},
        {"https://example.com/\n--new-window", true, false},
        {"https://example.com/\x7f", true, false},
        {"ftp://example.com/file", false, false},
        {"file:///etc/passwd", false, false},
        {"-https://example.com", false, false},
        {"", false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(address::isWebAddress(c.url), c.web) << c.url;
        EXPECT_EQ(address::isOpenable(c.url), c.openable) << c.url;
    }
}

TEST(Address, LoopbackHosts) {
    struct Case {
        const char* host;
        // The whole 127 block is loopback, but the text must be exactly four numbers of at most
        // 255: "127.0.0.0001" is refused for its extra digits although its value would fit.
        bool loopback;
    } cases[] = {
        {"localhost", true},
        {"LOCALHOST", true},
        {"[::1]", true},
        {"127.0.0.1", true},
        {"127.255.3.9", true},
        {"128.0.0.1", false},
        {"127.0.0", false},
        {"127.0.0.1.5", false},
        {"127.0.0.256", false},
        {"127.0.0.0001", false},
        {"127.0.0.x", false},
        {"", false},
        {"localhost.evil.example", false},
        {"[::2]", false},
    };
    for (auto& c : cases) EXPECT_EQ(address::isLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(Address, ATokenGoesOverHttpsOrToTheLoopbackOnly) {
    struct Case {
        const char* url;
        bool allowed;
        const char* why; // part of the reason when refused
    } cases[] = {
        {"https://dv.example/x", true, ""},
        {"HTTPS://dv.example/x", true, ""},
        {"http://127.0.0.1:9000/x", true, ""},
        {"http://localhost/x", true, ""},
        {"http://[::1]:1/x", true, ""},
        {"http://dv.example/x", false, "plain http to dv.example"},
        {"http://127.0.0.1.evil.example/", false, "plain http"},
        {"http://127.0.0.1@evil.example/", false, "evil.example"},
        {"ftp://127.0.0.1/", false, "not an http or https address"},
        {"dv.example/x", false, "not an http or https address"},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_EQ(address::tokenTransportAllowed(c.url, &why), c.allowed) << c.url;
        if (!c.allowed) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.url << ": " << why;
        }
    }
}
