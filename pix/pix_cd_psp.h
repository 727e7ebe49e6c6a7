#pragma once

#include <memory>

#include "pix/pix_cd_endpoint_loc.h"
#include "platform/pix/credentials.h"
#include "platform/pix/psp.h"

// PSP of the location client: the platform PSP with the payload-location resource.
class TPixCDPSP : public pix::Psp {
  public:
    explicit TPixCDPSP(std::string name = "PixCDPSP")
        : pix::Psp(std::move(name)), epLoc_(std::make_unique<TPixCDEndPointLoc>(*this)) {}

    TPixCDEndPointLoc& epLoc() { return *epLoc_; }
    const char* className() const override { return "TPixCDPSP"; }

  private:
    std::unique_ptr<TPixCDEndPointLoc> epLoc_;
};

// A PSP of the location client that authenticates with client id and secret over mutual TLS.
class TPixCDPSPCertificate : public TPixCDPSP {
  public:
    using TPixCDPSP::TPixCDPSP;

    pix::ClientCredentials& credentials() { return credentials_; }
    const pix::ClientCredentials& credentials() const { return credentials_; }
    void setClientID(std::string_view value);
    void setClientSecret(std::string_view value);

    const char* className() const override { return "TPixCDPSPCertificate"; }

  protected:
    http::TlsSettings ConfigurarTLS(const std::string& method, const std::string& url) override;

  private:
    pix::ClientCredentials credentials_;
};
