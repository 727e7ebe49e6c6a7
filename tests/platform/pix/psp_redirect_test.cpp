#include <gtest/gtest.h>

#include "tests/platform/pix/credential_trap.h"
#include "tests/platform/pix/psp_itau_fixture.h"

namespace {

using testing_pix::CredentialTrap;

// The bank answers one kind of request with a redirect; two servers wait where it might lead:
// another port of the loopback over TLS, and plain http.
class PspRedirectTest : public testing_pix::PspItauFixture {
  protected:
    PspRedirectTest()
        : otherPort(testing_pix::testPki(), CredentialTrap::Scheme::Https),
          plainHttp(testing_pix::testPki(), CredentialTrap::Scheme::Http) {}

    void redirect(const std::string& pathPart, int code, const std::string& location) {
        bank.answerNormally();
        bank.answerWith(pathPart,
                        [code, location](const httplib::Request&, httplib::Response& res) {
                            res.status = code;
                            res.set_header("Location", location);
                        });
    }

    void expectNothingReachedTheTraps() {
        EXPECT_TRUE(otherPort.visitsWithCredentials().empty());
        EXPECT_TRUE(plainHttp.visitsWithCredentials().empty());
        EXPECT_TRUE(otherPort.visits().empty());
        EXPECT_TRUE(plainHttp.visits().empty());
    }

    CredentialTrap otherPort;
    CredentialTrap plainHttp;
};

TEST_F(PspRedirectTest, CredentialsNeverFollowARedirectAway) {
    struct Scenario {
        const char* name;
        const char* pathPart;  // "/api/jwt": the token request; "/cob/": an API call
        int code;
        std::string location;
        const char* refusal;
    };
    const Scenario scenarios[] = {
        {"API call, 307 to another port", "/cob/", 307, otherPort.origin() + "/cob/TXR",
         "credenciais não seguem para outra origem"},
        {"API call, 302 to plain http", "/cob/", 302, plainHttp.origin() + "/cob/TXR",
         "https não segue para http"},
        {"API call, 301 to the bank's own port over plain http", "/cob/", 301,
         "http://" + bank.host() + "/cob/TXR", "https não segue para http"},
        {"API call, 307 to a bare www. name", "/cob/", 307, "www.golpe.test/cob/TXR",
         "credenciais não seguem para outra origem"},
        {"API call, 303 to ftp", "/cob/", 303, "ftp://" + bank.host() + "/cob",
         "só http e https são seguidos"},
        {"token request, 307 to another port", "/api/jwt", 307, otherPort.origin() + "/api/jwt",
         "credenciais não seguem para outra origem"},
        {"token request, 307 to plain http", "/api/jwt", 307, plainHttp.origin() + "/api/jwt",
         "https não segue para http"},
        {"token request, 302 to another port by a scheme-relative name", "/api/jwt", 302,
         "//" + otherPort.origin().substr(8) + "/api/jwt",
         "credenciais não seguem para outra origem"},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        const std::string& location = s.location;
        std::string target = location;
        if (location.starts_with("www.")) {
            target = "https://" + location;
        } else if (location.starts_with("//")) {
            target = "https:" + location;
        }
        redirect(s.pathPart, s.code, location);
        psp.clearAuthentication();
        try {
            createCharge("TXR");
            ADD_FAILURE() << "the redirect was followed";
        } catch (const pix::PixException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Redirecionamento recusado (") + s.refusal + "): " + target);
        }
        EXPECT_NE(psp.epCob().CobCompleta.txid, "FORJADA");
        expectNothingReachedTheTraps();
    }
    for (const std::string& line : log) {
        EXPECT_EQ(line.find(bank.tokenToIssue), std::string::npos) << line;
        EXPECT_EQ(line.find(bank.clientSecret), std::string::npos) << line;
    }
}

TEST_F(PspRedirectTest, ARedirectWithinTheBankKeepsItsCredentialsAndBody) {
    const std::string base = "/sandboxapi/pix_recebimentos_ext_v2/v2";
    redirect("/cob/VELHA", 307, base + "/cob/NOVA");
    ASSERT_TRUE(createCharge("VELHA"));
    EXPECT_EQ(psp.epCob().CobCompleta.txid, "NOVA");
    const auto requests = bank.requestsTo("/cob/");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].path, base + "/cob/NOVA");
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(requests[1].headers.at("authorization"), "Bearer " + bank.tokenToIssue);
    EXPECT_NE(std::find(log.begin(), log.end(), "  Redirect: 1"), log.end());
    expectNothingReachedTheTraps();
}

}  // namespace
