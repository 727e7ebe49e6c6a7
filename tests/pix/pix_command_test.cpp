#include <gtest/gtest.h>

#include <sstream>

#include "apps/erpctl/commands.h"
#include "platform/core/errors.h"
#include "platform/pix/brcode.h"
#include "platform/pix/pix_client.h"

int runPixCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);

namespace {

struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

CommandResult run(const CommandArgs& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = runPixCommand(args, out, err);
    return {code, out.str(), err.str()};
}

std::string payloadOf(const CommandResult& r) {
    return r.out.substr(0, r.out.find('\n'));
}

TEST(PixCommand, BuildsAStaticCodeThatDecodesBack) {
    const CommandResult built =
        run({"brcode", "static", "--key", "+5511987654321", "--name",
             "Padaria São João da Esquina Ltda", "--city", "São José dos Campos", "--cep",
             "12345-678", "--amount", "10,50", "--txid", "PEDIDO7", "--info", "Pedido 7"});
    ASSERT_EQ(built.code, 0) << built.err;
    const std::string payload = payloadOf(built);
    EXPECT_TRUE(pix::crcMatches(payload));

    const CommandResult decoded = run({"decode", payload});
    EXPECT_EQ(decoded.code, 0);
    EXPECT_NE(decoded.out.find("59 25 Padaria Sao Joao da Esqui\n"), std::string::npos)
        << decoded.out;
    EXPECT_NE(decoded.out.find("60 15 Sao Jose dos Ca\n"), std::string::npos);
    EXPECT_NE(decoded.out.find("54 05 10.50\n"), std::string::npos);
    EXPECT_NE(decoded.out.find("61 08 12345678\n"), std::string::npos);
    EXPECT_NE(decoded.out.find("\n  01 14 +5511987654321\n"), std::string::npos);
    EXPECT_NE(decoded.out.find("\n  05 07 PEDIDO7\n"), std::string::npos);
    EXPECT_TRUE(decoded.out.ends_with("CRC: OK\n"));
}

TEST(PixCommand, BuildsADynamicCode) {
    const CommandResult built = run({"brcode", "dynamic", "--url", "https://pix.banco.test/qr/v2/9",
                                     "--name", "Loja", "--city", "Natal"});
    ASSERT_EQ(built.code, 0) << built.err;
    const CommandResult decoded = run({"decode", payloadOf(built)});
    EXPECT_NE(decoded.out.find("01 02 12\n"), std::string::npos);
    EXPECT_NE(decoded.out.find("  25 22 pix.banco.test/qr/v2/9\n"), std::string::npos);
    EXPECT_NE(decoded.out.find("  05 03 ***\n"), std::string::npos);
    EXPECT_EQ(decoded.out.find("54 "), std::string::npos);
}

TEST(PixCommand, ReportsAWrongCrcWithAFailingExitCode) {
    const CommandResult built = run({"brcode", "static", "--key", "fulano@empresa.com.br", "--name",
                                     "Loja", "--city", "Natal"});
    std::string payload = payloadOf(built);
    const std::string right = payload.substr(payload.size() - 4);
    payload.replace(payload.size() - 4, 4, right == "0000" ? "FFFF" : "0000");
    const CommandResult decoded = run({"decode", payload});
    EXPECT_EQ(decoded.code, 1);
    EXPECT_NE(decoded.out.find("CRC: INVALIDO (esperado " + right), std::string::npos)
        << decoded.out;
}

TEST(PixCommand, RefusesBadInput) {
    EXPECT_THROW(run({"brcode", "static", "--key", "nao-e-chave", "--name", "L", "--city", "C"}),
                 pix::PixException);
    EXPECT_THROW(run({"decode", "00020"}), core::ConversionError);
    try {
        run({"decode", ""});
        ADD_FAILURE() << "an empty payload decoded";
    } catch (const core::ConversionError& e) {
        EXPECT_STREQ(e.what(), "BR Code vazio");
    }
    const CommandResult noCrc = run({"decode", "000201"});
    EXPECT_EQ(noCrc.code, 1);
    EXPECT_EQ(noCrc.out,
              "00 02 01\nCRC: AUSENTE (o payload deve terminar no campo 63, de 4 digitos)\n");
    EXPECT_THROW(run({"brcode", "static", "--key", "fulano@empresa.com.br", "--name", "L", "--city",
                      "C", "--amount", "-5"}),
                 pix::PixException);
    EXPECT_THROW(
        run({"brcode", "dynamic", "--url", "u", "--name", "L", "--city", "C", "--amount", "dez"}),
        core::ConversionError);

    const CommandArgs usageErrors[] = {
        {},
        {"decode"},
        {"brcode", "other", "--name", "L"},
        {"brcode", "static", "--name", "L", "--city", "C"},            // no key
        {"brcode", "dynamic", "--url", "u", "--name", "L"},            // no city
        {"brcode", "dynamic", "--url", "u", "--name", "L", "--city"},  // no value
        {"brcode", "dynamic", "--key", "k", "--name", "L", "--city", "C"},
    };
    for (const CommandArgs& args : usageErrors) {
        const CommandResult r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: erpctl pix"), std::string::npos);
    }
}

}  // namespace
