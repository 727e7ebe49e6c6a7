#include "pix/pix_cd_psp_itau.h"

#include <filesystem>

#include "platform/pix/transfer.h"

TPixCDPSPItau::TPixCDPSPItau(std::string name)
    : pix::PspItau(std::move(name)),
      openSSL_(std::make_unique<TPixCDOpenSSL>()),
      epLoc_(std::make_unique<TPixCDEndPointLoc>(*this)) {}

void TPixCDPSPItau::loadPrivateKey() {
    const std::string& file = credentials().ArquivoChavePrivada();
    if (!file.empty() && std::filesystem::exists(file)) {
        openSSL_->loadPrivateKeyFile(file, credentials().PFXSenha());
        return;
    }
    if (!credentials().ChavePrivada().empty()) {
        openSSL_->loadPrivateKey(credentials().ChavePrivada(), credentials().PFXSenha());
        return;
    }
    std::string answer;
    if (QuandoNecessitarCredenciais) {
        log("QuandoNecessitarCredenciais", 3);
        QuandoNecessitarCredenciais(credChavePrivada, answer);
    }
    openSSL_->loadPrivateKey(answer, credentials().PFXSenha());
}

std::string TPixCDPSPItau::GerarCertificadoCSR() {
    log("GerarCertificadoCSR", 2);
    loadPrivateKey();
    const auto require = [this](const std::string& value, const char* property) {
        if (pix::trim(value).empty()) {
            raise(std::string("Propriedade ") + property + " não atribuida");
        }
    };
    require(credentials().ClientID(), "ClientID");
    const pix::PixClient* client = PixCD();
    require(client != nullptr ? client->recebedor().Nome() : "", "PixCD.Recebedor.Nome");
    require(client != nullptr ? client->recebedor().Cidade() : "", "PixCD.Recebedor.Cidade");
    require(client != nullptr ? client->recebedor().UF() : "", "PixCD.Recebedor.UF");
    require(client != nullptr ? client->dadosAutomacao().NomeAplicacao : "",
            "PixCD.DadosAutomacao.NomeAplicacao");
    try {
        return openSSL_->certificateRequest({credentials().ClientID(), client->recebedor().Nome(),
                                             client->dadosAutomacao().NomeAplicacao,
                                             client->recebedor().Cidade(), client->recebedor().UF(),
                                             "BR"});
    } catch (const pix::PixException& e) {
        raise(e.what());
    }
}

std::string TPixCDPSPItau::postCertificateRequest(const std::string& url,
                                                  const std::string& bearer) {
    const std::string request = GerarCertificadoCSR();
    LimparHttp();
    if (!bearer.empty()) {
        setBearer(bearer);
    }
    setRequestBody(request, "text/plain");
    std::string body;
    const int code = TransmitirHttp("POST", url, body, Exposure::Secret);
    if (code != 200) {
        raise("Erro HTTP: " + std::to_string(code) + ", Metodo: POST, URL: " + url);
    }
    return body;
}

std::string TPixCDPSPItau::SolicitarCertificado(const std::string& tokenTemporario) {
    log("SolicitarCertificado", 2);
    if (PixCD() == nullptr) {
        raise("Componente PSP não atribuido");
    }
    if (ambiente() != pix::ambProducao) {
        Autenticar();
    }
    const std::string url = pix::itau::certificateUrl(ambiente(), Hosts, "solicitacao");
    return postCertificateRequest(url,
                                  pix::trim(tokenTemporario).empty() ? token() : tokenTemporario);
}

std::string TPixCDPSPItau::RenovarCertificado() {
    log("RenovarCertificado", 2);
    PrepararHttp();
    return postCertificateRequest(pix::itau::certificateUrl(ambiente(), Hosts, "renovacao"),
                                  token());
}
