#include "platform/pix/pix_key.h"

#include <gtest/gtest.h>

namespace {

TEST(PixKey, DetectsEachKindByTheDirectoryRules) {
    struct Case {
        const char* key;
        pix::TipoChave expected;
    };
    const Case cases[] = {
        {"fulano@empresa.com.br", pix::tchEmail},
        {"a.b+c@x.io", pix::tchEmail},
        {"Fulano@Empresa.com", pix::tchNenhuma},  // the directory keeps e-mail keys in lower case
        {"sem-arroba.com", pix::tchNenhuma},
        {"dois@@x.com", pix::tchNenhuma},
        {"52998224725", pix::tchCPF},
        {"52998224724", pix::tchNenhuma},  // wrong check digit
        {"11111111111", pix::tchNenhuma},  // repeated digits pass the sums but are not a CPF
        {"11222333000181", pix::tchCNPJ},
        {"11222333000180", pix::tchNenhuma},
        {"+5511987654321", pix::tchCelular},
        {"+12", pix::tchCelular},                // the shortest number the rule allows
        {"+123456789012345", pix::tchCelular},   // 15 digits, the longest
        {"+1234567890123456", pix::tchNenhuma},  // 16 digits
        {"+1", pix::tchNenhuma},
        {"+55119876543210000", pix::tchNenhuma},
        {"+0511987654321", pix::tchNenhuma},
        {"5511987654321", pix::tchNenhuma},
        {"123e4567-e89b-42d3-a456-426614174000", pix::tchAleatoria},
        {"123E4567-E89B-42D3-A456-426614174000", pix::tchNenhuma},
        {"123e4567e89b42d3a456426614174000", pix::tchNenhuma},
        {"", pix::tchNenhuma},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pix::detectarTipoChave(c.key), c.expected) << c.key;
    }
}

TEST(PixKey, EMailKeysLongerThanTheDirectoryAllowsAreRefused) {
    const std::string longLocal(70, 'a');
    EXPECT_EQ(pix::detectarTipoChave(longLocal + "@x.com"), pix::tchEmail);      // 76 characters
    EXPECT_EQ(pix::detectarTipoChave(longLocal + "aa@x.com"), pix::tchNenhuma);  // 78
}

TEST(PixKey, ChecksCpfAndCnpjDigits) {
    EXPECT_TRUE(pix::validarCPF("00000000191"));
    EXPECT_FALSE(pix::validarCPF("0000000019"));
    EXPECT_FALSE(pix::validarCPF("0000000019a"));
    EXPECT_TRUE(pix::validarCNPJ("00000000000191"));
    EXPECT_FALSE(pix::validarCNPJ("00000000000192"));
}

}  // namespace
