#include "platform/http/origin.h"

#include <gtest/gtest.h>

namespace {

TEST(Origin, NamesSchemeHostAndPort) {
    struct Case {
        const char* url;
        std::optional<http::Origin> expected;
    };
    const Case cases[] = {
        {"https://Banco.Test/a/b?c=d", http::Origin{"https", "banco.test", 443}},
        {"HTTP://banco.test:8080/", http::Origin{"http", "banco.test", 8080}},
        {"https://usuario:senha@banco.test:8443", http::Origin{"https", "banco.test", 8443}},
        {"http://127.0.0.1/x", http::Origin{"http", "127.0.0.1", 80}},
        {"ftp://banco.test/arquivo", http::Origin{"ftp", "banco.test", 21}},
        {"www.banco.test/a", std::nullopt},
        {"/relativo", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(http::originOf(c.url), c.expected) << c.url;
    }
    EXPECT_EQ(http::originOf("https://banco.test/a"), http::originOf("https://BANCO.test:443/b"));
    EXPECT_NE(http::originOf("https://banco.test/a"), http::originOf("https://banco.test:8443/a"));
    EXPECT_NE(http::originOf("https://banco.test/a"), http::originOf("http://banco.test/a"));
}

}  // namespace
