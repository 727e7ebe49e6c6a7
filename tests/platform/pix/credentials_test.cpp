#include "platform/pix/credentials.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "tests/platform/core/fixed_clock.h"

namespace {

TEST(ScrambledText, KeepsTheValueOnlyScrambled) {
    pix::ScrambledText secret;
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.value(), "");
    EXPECT_TRUE(secret.assign("segredo-super-secreto"));
    EXPECT_EQ(secret.value(), "segredo-super-secreto");
    EXPECT_EQ(secret.scrambled().size(), std::string("segredo-super-secreto").size());
    EXPECT_EQ(secret.scrambled().find("segredo"), std::string::npos);
}

TEST(ScrambledText, TheSameValueKeepsItsKeyAndANewValueTakesANewOne) {
    core::test::FixedClock clock;  // the key comes from the time of the assignment
    pix::ScrambledText secret;
    secret.assign("abc123");
    const std::string before = secret.scrambled();
    core::Clock::advance(0.005);
    EXPECT_FALSE(secret.assign("abc123"));
    EXPECT_EQ(secret.scrambled(), before);
    EXPECT_TRUE(secret.assign("abc124"));
    EXPECT_EQ(secret.value(), "abc124");
}

TEST(ScrambledText, BytesEqualToTheirKeyCharacterStayAsTheyAre) {
    // The key is nine digits: a value made of digits meets its key character somewhere in a
    // long enough run of each digit.
    const std::string digits =
        "00000000001111111111222222222233333333334444444444"
        "55555555556666666666777777777788888888889999999999";
    pix::ScrambledText secret;
    secret.assign(digits);
    EXPECT_EQ(secret.value(), digits);
    size_t unchanged = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        unchanged += secret.scrambled()[i] == digits[i] ? 1 : 0;
        EXPECT_NE(secret.scrambled()[i], '\0');
    }
    EXPECT_GT(unchanged, 0u);
}

TEST(ClientCredentials, FileAndTextExcludeEachOther) {
    pix::ClientCredentials c;
    c.setCertificado("cert-text");
    c.setArquivoCertificado("cert.pem");
    EXPECT_EQ(c.Certificado(), "");
    EXPECT_EQ(c.ArquivoCertificado(), "cert.pem");
    c.setCertificado("cert-text");
    EXPECT_EQ(c.ArquivoCertificado(), "");

    c.setArquivoChavePrivada("key.pem");
    c.setChavePrivada("key-text");
    EXPECT_EQ(c.ArquivoChavePrivada(), "");
    c.setArquivoChavePrivada("key.pem");
    EXPECT_EQ(c.ChavePrivada(), "");

    c.setPFX("pfx-bytes");
    c.setArquivoPFX("client.p12");
    EXPECT_EQ(c.PFX(), "");
    c.setPFX("pfx-bytes");
    EXPECT_EQ(c.ArquivoPFX(), "");
}

TEST(ClientCredentials, PrefersThePfxAndSendsPemTextAsDer) {
    pix::ClientCredentials c;
    EXPECT_EQ(c.describeForLog(), "Certificado: (nenhum), Chave: (nenhum)");
    c.setCertificado("-----BEGIN CERTIFICATE-----\nAAECAwQ=\n-----END CERTIFICATE-----\n");
    c.setArquivoChavePrivada("key.pem");
    c.setPFXSenha("senha-pfx");
    http::TlsSettings tls;
    c.addTo(tls);
    EXPECT_EQ(tls.certificateText, std::string("\x00\x01\x02\x03\x04", 5));
    EXPECT_EQ(tls.privateKeyFile, "key.pem");
    EXPECT_EQ(tls.privateKeyPassword, "senha-pfx");
    EXPECT_EQ(c.describeForLog(), "Certificado: (texto), Chave: key.pem");

    c.setArquivoPFX("client.p12");
    http::TlsSettings pfx;
    c.addTo(pfx);
    EXPECT_EQ(pfx.pfxFile, "client.p12");
    EXPECT_EQ(pfx.pfxPassword, "senha-pfx");
    EXPECT_TRUE(pfx.certificateText.empty());
    EXPECT_EQ(c.describeForLog(), "PFX: client.p12");
}

TEST(ClientCredentials, PemToDerLeavesOtherTextAlone) {
    EXPECT_EQ(pix::pemToDer("not pem"), "not pem");
    EXPECT_EQ(pix::pemToDer("-----BEGIN X-----\nTWFu\nTWFu\n-----END X-----"), "ManMan");
}

}  // namespace
