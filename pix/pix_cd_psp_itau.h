#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pix/certificate_request.h"
#include "pix/pix_cd_endpoint_loc.h"
#include "platform/pix/itau.h"

enum TPixCDCredencial { credChavePublica, credChavePrivada, credPFX, credCertificado };

// Itaú (bank 341) for the location client: the platform's Itaú PSP (token, mutual TLS, its
// headers) with the payload-location resource and the requests that obtain and renew the client
// certificate.
class TPixCDPSPItau : public pix::PspItau {
  public:
    using NecessitarCredenciaisEvent =
        std::function<void(TPixCDCredencial kind, std::string& text)>;

    explicit TPixCDPSPItau(std::string name = "PixCDPSPItau");

    TPixCDEndPointLoc& epLoc() { return *epLoc_; }
    NecessitarCredenciaisEvent QuandoNecessitarCredenciais;
    TPixCDOpenSSL& openSSL() { return *openSSL_; }

    std::string GerarCertificadoCSR();
    std::string SolicitarCertificado(const std::string& tokenTemporario);
    std::string RenovarCertificado();

    const char* className() const override { return "TPixCDPSPItau"; }

  private:
    void loadPrivateKey();
    std::string postCertificateRequest(const std::string& url, const std::string& bearer);

    std::unique_ptr<TPixCDOpenSSL> openSSL_;
    std::unique_ptr<TPixCDEndPointLoc> epLoc_;
};
