#include "platform/pix/redirect.h"

#include <gtest/gtest.h>

namespace {

TEST(RedirectTarget, ResolvesTheLocationHeader) {
    struct Case {
        const char* previous;
        const char* location;
        const char* expected;
    };
    const Case cases[] = {
        {"https://a.test/x/y", "https://b.test/z", "https://b.test/z"},
        {"https://a.test/x/y", "HTTP://b.test/z", "HTTP://b.test/z"},
        {"https://a.test/x/y", "ftp://b.test/z", "ftp://b.test/z"},
        {"https://a.test/x/y", "www.b.test/z", "https://www.b.test/z"},
        {"http://a.test/x/y", "WWW.b.test/z", "http://WWW.b.test/z"},
        {"https://a.test/x/y", "  https://b.test/z ; rel=next", "https://b.test/z"},
        {"https://a.test/x/y", "//b.test/z", "https://b.test/z"},
        {"https://a.test:8443/x/y?q=1", "/z/w", "https://a.test:8443/z/w"},
        {"https://a.test/x/y", "z", "https://a.test/x/z"},
        {"https://a.test/x/", "z?k=v", "https://a.test/x/z?k=v"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::redirectTarget(c.previous, c.location), c.expected) << c.location;
    }
}

TEST(RedirectRefusal, KeepsCredentialsAtHomeAndNeverLeavesHttps) {
    struct Case {
        const char* to;
        bool credentials;
        const char* refusal;  // empty: followed
    };
    const char* from = "https://banco.test/api/cob/1";
    const Case cases[] = {
        {"https://banco.test/api/cob/2", true, ""},
        {"https://BANCO.test:443/outro", true, ""},
        {"https://banco.test:8443/api/cob/2", true, "credenciais não seguem para outra origem"},
        {"https://outro.test/api/cob/2", true, "credenciais não seguem para outra origem"},
        {"https://outro.test/api/cob/2", false, ""},
        {"http://banco.test/api/cob/2", true, "https não segue para http"},
        {"http://outro.test/", false, "https não segue para http"},
        {"ftp://banco.test/cob", false, "só http e https são seguidos"},
        {"file:///etc/passwd", false, "só http e https são seguidos"},
        {"javascript:alert(1)", false, "só http e https são seguidos"},
        {"banco.test/sem-esquema", false, "só http e https são seguidos"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::redirectRefusal(from, c.to, c.credentials), c.refusal)
            << c.to << (c.credentials ? " with" : " without") << " credentials";
    }
    EXPECT_EQ(pix::redirectRefusal("http://banco.test/a", "https://banco.test/a", false), "");
    EXPECT_EQ(pix::redirectRefusal("http://banco.test/a", "https://banco.test/a", true),
              "credenciais não seguem para outra origem");
}

}  // namespace
