#pragma once

#include <string>

#include "platform/http/http_client.h"
#include "platform/pix/credentials.h"
#include "platform/pix/psp.h"

namespace pix {

// Where Itaú's PIX API lives. Nothing is built in: each host is "name" or "name:port" and
// comes from configuration (see fromEnvironment).
struct ItauHosts {
    std::string tokenHost;   // production token and certificate services
    std::string apiHost;     // production API
    std::string portalHost;  // developer portal: sandbox API, token and certificates
    std::string caFile;      // CA bundle for the bank's servers; empty: the system's store

    // ERP_PIX_ITAU_TOKEN_HOST, ERP_PIX_ITAU_API_HOST, ERP_PIX_ITAU_PORTAL_HOST, ERP_PIX_CA_FILE.
    static ItauHosts fromEnvironment();
};

// The bank's rules, shared by every PSP class that speaks to it.
namespace itau {

constexpr int kCodigoBanco = 341;

std::string baseUrl(TipoAmbiente ambiente, const ItauHosts& hosts);
std::string tokenUrl(TipoAmbiente ambiente, const ItauHosts& hosts);
// The certificate service's `operation` ("solicitacao", "renovacao"): the token host in
// production, the portal's sandbox otherwise.
std::string certificateUrl(TipoAmbiente ambiente, const ItauHosts& hosts,
                           const std::string& operation);
std::string tokenRequestBody(const std::string& clientId, const std::string& clientSecret);
// x-correlationID (a new braced GUID when `correlationId` is empty) and, in the sandbox with a
// token, x-sandbox-token.
void addHeaders(http::Headers& headers, const std::string& correlationId, TipoAmbiente ambiente,
                const std::string& token);
// The client certificate goes only to production, and never to a certificate request.
bool usesClientCertificate(TipoAmbiente ambiente, const std::string& url);

}  // namespace itau

// A PSP that authenticates with client id and secret over mutual TLS.
class PspCertificate : public Psp {
  public:
    using Psp::Psp;

    ClientCredentials& credentials() { return credentials_; }
    const ClientCredentials& credentials() const { return credentials_; }
    // A new client id or secret drops the authentication.
    void setClientID(std::string_view value);
    void setClientSecret(std::string_view value);

    const char* className() const override { return "PspCertificate"; }

  protected:
    http::TlsSettings ConfigurarTLS(const std::string& method, const std::string& url) override;

  private:
    ClientCredentials credentials_;
};

// Itaú (bank 341) for immediate charges and charges with due date.
class PspItau : public PspCertificate {
  public:
    using PspCertificate::PspCertificate;

    ItauHosts Hosts;
    std::string xCorrelationID;
    std::string SandboxStatusCode;

    void Autenticar() override;
    std::string ObterURLAmbiente(TipoAmbiente ambiente) override;
    const char* className() const override { return "PspItau"; }

  protected:
    void ConfigurarHeaders(const std::string& method, const std::string& url,
                           http::Headers& headers) override;
    http::TlsSettings ConfigurarTLS(const std::string& method, const std::string& url) override;
    void ConfigurarQueryParameters(const std::string& method, const std::string& endpoint) override;
    // The linked client's environment; the sandbox while none is linked.
    TipoAmbiente ambiente() const;
};

}  // namespace pix
