#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pix/endpoint.h"
#include "platform/pix/itau.h"
#include "tests/platform/pix/fake_itau_bank.h"

namespace testing_pix {

inline const testing_tls::TestCertificates& testPki() {
    static const testing_tls::TestCertificates certificates;
    return certificates;
}

// The Itaú PSP of the platform component, configured against the local bank, with its log
// kept in memory (every level).
class PspItauFixture : public ::testing::Test {
  protected:
    PspItauFixture() : bank(testPki()) {
        bank.connect(psp, testPki());
        psp.setChavePIX("fulano@empresa.com.br");
        client.NivelLog = 4;
        client.QuandoGravarLog = [this](const std::string& line, bool&) { log.push_back(line); };
        client.setPSP(&psp);
    }

    bool createCharge(const std::string& txid) {
        psp.epCob().CobSolicitada.chave = psp.ChavePIX();
        psp.epCob().CobSolicitada.valorOriginal = 150000;
        return psp.epCob().CriarCobrancaImediata(txid);
    }

    // Declared before the components, whose destruction still logs.
    std::vector<std::string> log;
    FakeItauBank bank;
    pix::PixClient client;
    pix::PspItau psp;
};

}  // namespace testing_pix
