#include "platform/pix/itau.h"

#include <cstdlib>
#include <regex>

#include "platform/core/percent_encoding.h"
#include "platform/pix/transfer.h"

namespace pix {

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A host setting names a server and nothing else: "name" or "name:port", an IPv6 address in
// brackets. A scheme, a path or a user would otherwise end up inside the host of the URL.
bool isHostAndPort(const std::string& host) {
    static const std::regex form(
        R"(([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?)");
    return std::regex_match(host, form);
}

std::string httpsUrl(const std::string& host, const char* variable, const std::string& path) {
    if (host.empty()) {
        throw PixException(std::string("Endereço do PSP não configurado: ") + variable);
    }
    if (!isHostAndPort(host)) {
        throw PixException(std::string("Endereço do PSP inválido em ") + variable + ": \"" + host +
                           "\" (informe só o nome do servidor, com a porta se preciso, sem "
                           "https:// nem caminho)");
    }
    return "https://" + host + path;
}

}  // namespace

ItauHosts ItauHosts::fromEnvironment() {
    return {environmentValue("ERP_PIX_ITAU_TOKEN_HOST"), environmentValue("ERP_PIX_ITAU_API_HOST"),
            environmentValue("ERP_PIX_ITAU_PORTAL_HOST"), environmentValue("ERP_PIX_CA_FILE")};
}

namespace itau {

std::string baseUrl(TipoAmbiente ambiente, const ItauHosts& hosts) {
    return ambiente == ambProducao
               ? httpsUrl(hosts.apiHost, "ERP_PIX_ITAU_API_HOST", "/pix_recebimentos/v2")
               : httpsUrl(hosts.portalHost, "ERP_PIX_ITAU_PORTAL_HOST",
                          "/sandboxapi/pix_recebimentos_ext_v2/v2");
}

std::string tokenUrl(TipoAmbiente ambiente, const ItauHosts& hosts) {
    return ambiente == ambProducao
               ? httpsUrl(hosts.tokenHost, "ERP_PIX_ITAU_TOKEN_HOST", "/as/token.oauth2")
               : httpsUrl(hosts.portalHost, "ERP_PIX_ITAU_PORTAL_HOST", "/api/jwt");
}

std::string certificateUrl(TipoAmbiente ambiente, const ItauHosts& hosts,
                           const std::string& operation) {
    const std::string path = "/seguranca/v1/certificado/" + operation;
    return ambiente == ambProducao
               ? httpsUrl(hosts.tokenHost, "ERP_PIX_ITAU_TOKEN_HOST", path)
               : httpsUrl(hosts.portalHost, "ERP_PIX_ITAU_PORTAL_HOST", "/sandboxapi" + path);
}

std::string tokenRequestBody(const std::string& clientId, const std::string& clientSecret) {
    return "grant_type=client_credentials&client_id=" + core::percentEncoded(clientId) +
           "&client_secret=" + core::percentEncoded(clientSecret);
}

void addHeaders(http::Headers& headers, const std::string& correlationId, TipoAmbiente ambiente,
                const std::string& token) {
    headers.emplace_back("x-correlationID", correlationId.empty() ? newGuid() : correlationId);
    if (ambiente == ambTeste && !token.empty()) {
        headers.emplace_back("x-sandbox-token", token);
    }
}

bool usesClientCertificate(TipoAmbiente ambiente, const std::string& url) {
    return ambiente == ambProducao && url.find("/solicitacao") == std::string::npos;
}

}  // namespace itau

void PspCertificate::setClientID(std::string_view value) {
    if (credentials_.setClientID(value)) {
        clearAuthentication();
    }
}

void PspCertificate::setClientSecret(std::string_view value) {
    if (credentials_.setClientSecret(value)) {
        clearAuthentication();
    }
}

http::TlsSettings PspCertificate::ConfigurarTLS(const std::string& method, const std::string& url) {
    http::TlsSettings tls = Psp::ConfigurarTLS(method, url);
    credentials_.addTo(tls);
    log("  TLS: " + credentials_.describeForLog(), 4);
    return tls;
}

TipoAmbiente PspItau::ambiente() const {
    return PixCD() != nullptr ? PixCD()->Ambiente : ambTeste;
}

void PspItau::Autenticar() {
    AutenticarComFormulario(
        itau::tokenUrl(ambiente(), Hosts),
        itau::tokenRequestBody(credentials().ClientID(), credentials().ClientSecret()));
}

std::string PspItau::ObterURLAmbiente(TipoAmbiente ambiente) {
    return itau::baseUrl(ambiente, Hosts);
}

void PspItau::ConfigurarHeaders(const std::string&, const std::string&, http::Headers& headers) {
    itau::addHeaders(headers, xCorrelationID, ambiente(), token());
}

http::TlsSettings PspItau::ConfigurarTLS(const std::string& method, const std::string& url) {
    http::TlsSettings tls = itau::usesClientCertificate(ambiente(), url)
                                ? PspCertificate::ConfigurarTLS(method, url)
                                : Psp::ConfigurarTLS(method, url);
    if (tls.caFile.empty()) {
        tls.caFile = Hosts.caFile;
    }
    return tls;
}

void PspItau::ConfigurarQueryParameters(const std::string&, const std::string&) {
    if (!SandboxStatusCode.empty()) {
        URLQueryParams.emplace_back("status_code", SandboxStatusCode);
    }
}

}  // namespace pix
