#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/platform/core/scratch_folder.h"
#include "tests/platform/http/silent_server.h"
#include "tests/platform/pix/psp_itau_fixture.h"

namespace {

using PspLimitsTest = testing_pix::PspItauFixture;

bool logged(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

// 256 MiB of zeros in gzip: about a quarter of a megabyte on the wire.
const std::string& gzipBomb() {
    static const std::string bomb = [] {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
        const std::string zeros(1u << 20, '\0');
        std::string out;
        char buffer[65536];
        for (int megabyte = 0; megabyte < 256; ++megabyte) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream.avail_in = static_cast<uInt>(zeros.size());
            const int flush = megabyte == 255 ? Z_FINISH : Z_NO_FLUSH;
            do {
                stream.next_out = reinterpret_cast<Bytef*>(buffer);
                stream.avail_out = sizeof buffer;
                deflate(&stream, flush);
                out.append(buffer, sizeof buffer - stream.avail_out);
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        return out;
    }();
    return bomb;
}

TEST_F(PspLimitsTest, ASilentBankEndsTheCallAtTheTimeLimit) {
    testing_tls::SilentServer silent;
    psp.Hosts = {silent.host(), silent.host(), silent.host(), testing_pix::testPki().caFile};
    client.TimeOut = 500;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(createCharge("TXMUDO"), http::TransportError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(logged(log,
                       "  Configurando HTTP: TimeOut 500, Conexao 500, Resposta 4194304 "
                       "bytes, Descompressao 8388608 bytes"));
}

TEST_F(PspLimitsTest, NoSettingLeavesACallUnbounded) {
    client.TimeOut = 0;
    client.LimiteResposta = 0;
    client.LimiteDescompressao = 0;
    ASSERT_TRUE(createCharge("TXZERO"));
    EXPECT_TRUE(logged(log,
                       "  Configurando HTTP: TimeOut 90000, Conexao 10000, Resposta "
                       "4194304 bytes, Descompressao 8388608 bytes"));

    log.clear();
    client.TimeOut = 2'000'000'000;  // 23 days
    client.LimiteResposta = SIZE_MAX;
    client.LimiteDescompressao = SIZE_MAX;
    ASSERT_TRUE(createCharge("TXMAX"));
    EXPECT_TRUE(logged(log,
                       "  Configurando HTTP: TimeOut 600000, Conexao 600000, Resposta "
                       "67108864 bytes, Descompressao 67108864 bytes"));
}

TEST_F(PspLimitsTest, AnEndlessBodyStopsAtTheAnswerLimit) {
    bank.answerWith("/cob/", [](const httplib::Request&, httplib::Response& res) {
        res.status = 201;
        // A type the test server does not compress of its own accord.
        res.set_chunked_content_provider(
            "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, '7');
                return offset < (256u << 20) && sink.write(chunk.data(), chunk.size());
            });
    });
    for (const auto& [setting, message] :
         {std::pair<size_t, const char*>{0, "The answer is too large: more than 4194304 bytes"},
          {1u << 20, "The answer is too large: more than 1048576 bytes"}}) {
        client.LimiteResposta = setting;
        try {
            createCharge("TXSEMFIM");
            ADD_FAILURE() << "the endless body was accepted";
        } catch (const http::TransportError& e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_EQ(log.back(), std::string("TransportError: ") + message);
    }
}

TEST_F(PspLimitsTest, AGzipBombStopsAtTheInflatedLimit) {
    ASSERT_LT(gzipBomb().size(), 400'000u);
    bank.answerWith("/cob/", [](const httplib::Request&, httplib::Response& res) {
        res.status = 201;
        res.set_header("Content-Encoding", "gzip");
        res.set_content(gzipBomb(), "application/octet-stream");  // not compressed again
    });
    try {
        createCharge("TXBOMBA");
        FAIL() << "the bomb was inflated";
    } catch (const pix::PixException& e) {
        EXPECT_STREQ(e.what(), "Resposta descomprimida excede o limite de 8388608 bytes");
    }
    EXPECT_EQ(log.back(), "PixException: Resposta descomprimida excede o limite de 8388608 bytes");
}

TEST_F(PspLimitsTest, ALogLineHoldsNoMoreThanItsLimit) {
    const std::string request(1u << 20, 'r');  // the charge's payer request, 1 MiB
    const std::string answer = R"({"txid":"TXLONGO","solicitacaoPagador":")" + request + "\"}";
    bank.answerWith("/cob/", [&answer](const httplib::Request&, httplib::Response& res) {
        res.status = 201;
        res.set_content(answer, "application/json");
    });
    const core::test::ScratchFolder folder("pix-log-limit");
    const auto file = folder / "pix.log";
    client.ArqLOG = file.string();
    for (const size_t setting : {size_t{0}, size_t{100}}) {
        SCOPED_TRACE(setting);
        std::filesystem::remove(file);
        log.clear();
        client.LimiteLinhaLog = setting;
        ASSERT_TRUE(createCharge("TXLONGO"));
        EXPECT_EQ(psp.epCob().CobCompleta.solicitacaoPagador, request);  // the answer is whole

        const size_t cap = setting == 0 ? pix::PixClient::kDefaultMaxLogLine : setting;
        const std::string whole = "  Resp.Body: " + answer;
        const std::string expected = whole.substr(0, cap) + " ... (" +
                                     std::to_string(whole.size() - cap) + " bytes omitidos)";
        EXPECT_TRUE(logged(log, expected));

        std::ifstream in(file);
        size_t lines = 0;
        for (std::string line; std::getline(in, line); ++lines) {
            // "dd/mm/yy hh:nn:ss:zzz - " comes before the text
            EXPECT_LE(line.size(), 24 + expected.size());
        }
        EXPECT_GT(lines, 5u);
    }
}

}  // namespace
