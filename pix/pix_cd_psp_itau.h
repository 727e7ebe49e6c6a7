#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pix/certificate_request.h"
#include "pix/pix_cd_psp.h"
#include "platform/pix/itau.h"

enum TPixCDCredencial { credChavePublica, credChavePrivada, credPFX, credCertificado };

// Itaú (bank 341) for the location client: token, mutual TLS, its headers, and the requests
// that obtain and renew the client certificate.
class TPixCDPSPItau : public TPixCDPSPCertificate {
  public:
    using NecessitarCredenciaisEvent =
        std::function<void(TPixCDCredencial kind, std::string& text)>;

    explicit TPixCDPSPItau(std::string name = "PixCDPSPItau");

    pix::ItauHosts Hosts;
    std::string xCorrelationID;
    std::string SandboxStatusCode;
    NecessitarCredenciaisEvent QuandoNecessitarCredenciais;
    TPixCDOpenSSL& openSSL() { return *openSSL_; }

    void Autenticar() override;
    std::string ObterURLAmbiente(pix::TipoAmbiente ambiente) override;

    std::string GerarCertificadoCSR();
    std::string SolicitarCertificado(const std::string& tokenTemporario);
    std::string RenovarCertificado();

    const char* className() const override { return "TPixCDPSPItau"; }

  protected:
    void ConfigurarHeaders(const std::string& method, const std::string& url,
                           http::Headers& headers) override;
    http::TlsSettings ConfigurarTLS(const std::string& method, const std::string& url) override;
    void ConfigurarQueryParameters(const std::string& method, const std::string& endpoint) override;

  private:
    pix::TipoAmbiente ambiente() const;
    void loadPrivateKey();
    std::string postCertificateRequest(const std::string& url, const std::string& bearer);

    std::unique_ptr<TPixCDOpenSSL> openSSL_;
};
