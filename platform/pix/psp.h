#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/http/http_client.h"
#include "platform/pix/pix_client.h"
#include "platform/pix/pix_key.h"

namespace pix {

class EndPointCob;
class EndPointCobV;

enum Scope {
    scCobWrite,
    scCobRead,
    scCobVWrite,
    scCobVRead,
    scLoteCobVWrite,
    scLoteCobVRead,
    scPixWrite,
    scPixRead,
    scWebhookWrite,
    scWebhookRead,
    scPayloadLocationWrite,
    scPayloadLocationRead
};

// "cob.write cob.read ..." in the order of the scope list.
std::string scopesText(const std::set<Scope>& scopes);

// A payment-service provider: authentication, the HTTP exchange and the resources it serves.
// Each PSP derives its URLs, headers and TLS credentials.
class Psp {
  public:
    using TransmitirHttpEvent = std::function<void(std::string& url, std::string& method,
                                                   std::string& body, http::Headers& headers)>;
    using ReceberRespostaHttpEvent = std::function<void(
        const std::string& url, const std::string& method, int& code, std::string& body)>;
    using AcessarEndPointEvent =
        std::function<void(const std::string& endpoint, std::string& url, std::string& method)>;
    using ReceberRespostaEndPointEvent =
        std::function<void(const std::string& endpoint, const std::string& url,
                           const std::string& method, int& code, std::string& body)>;
    using AntesAutenticarEvent = std::function<void(std::string& token, core::DateTime& validade)>;
    using DepoisAutenticarEvent =
        std::function<void(const std::string& token, core::DateTime validade)>;

    explicit Psp(std::string name = "PSP");
    virtual ~Psp();
    Psp(const Psp&) = delete;
    Psp& operator=(const Psp&) = delete;

    PixClient* PixCD() const { return pixCD_; }
    void setPixCD(PixClient* client);

    const std::string& ChavePIX() const { return chave_; }
    // Trims the key and detects its kind; raises "Chave Inválida: %s" when it fits none.
    void setChavePIX(std::string_view chave);
    pix::TipoChave TipoChave() const { return tipoChave_; }

    std::set<Scope> Scopes{scCobWrite, scCobRead, scPixWrite, scPixRead};
    std::string APIVersion = "2.6.2";
    bool BacenStandard = true;
    // CA file that the PSP's server certificate is checked against; empty: the system's store.
    std::string ArqCA;

    bool autenticado() const { return autenticado_; }
    const std::string& token() const { return token_; }
    core::DateTime validadeToken() const { return validadeToken_; }
    void clearAuthentication() { autenticado_ = false; }

    TransmitirHttpEvent QuandoTransmitirHttp;
    ReceberRespostaHttpEvent QuandoReceberRespostaHttp;
    AcessarEndPointEvent QuandoAcessarEndPoint;
    ReceberRespostaEndPointEvent QuandoReceberRespostaEndPoint;
    AntesAutenticarEvent OnAntesAutenticar;
    DepoisAutenticarEvent OnDepoisAutenticar;

    EndPointCob& epCob() { return *epCob_; }
    EndPointCobV& epCobV() { return *epCobV_; }

    // Per-request state that an endpoint fills between preparing and calling.
    std::vector<std::string> URLPathParams;
    std::vector<std::pair<std::string, std::string>> URLQueryParams;
    void setRequestBody(std::string body, std::string mimeType);
    const http::Response& lastResponse() const { return lastResponse_; }

    // Endpoint call: link and authentication checked, request state cleared.
    void PrepararHttp();
    // Sends the prepared request to the endpoint's path; returns the HTTP code, the body in
    // `responseBody`.
    int AcessarEndPoint(const std::string& method, const std::string& endpoint,
                        std::string& responseBody);

    virtual void Autenticar();
    void VerificarAutenticacao();
    virtual std::string ObterURLAmbiente(TipoAmbiente ambiente);

    void log(const std::string& line, int level) const;
    [[noreturn]] void raise(const std::string& message) const;

    const std::string& name() const { return name_; }
    virtual const char* className() const { return "Psp"; }

  protected:
    // Whether an exchange's bodies may reach the log: token and certificate requests carry
    // secrets both ways.
    enum class Exposure { Loggable, Secret };

    virtual void ConfigurarHeaders(const std::string& method, const std::string& url,
                                   http::Headers& headers);
    virtual http::TlsSettings ConfigurarTLS(const std::string& method, const std::string& url);
    virtual void ConfigurarQueryParameters(const std::string& method, const std::string& endpoint);
    void ConfigurarAutenticacao();
    void setBearer(const std::string& token);

    int TransmitirHttp(std::string method, std::string url, std::string& responseBody,
                       Exposure exposure = Exposure::Loggable);
    void LimparHttp();
    std::string CalcularURLEndPoint(const std::string& endpoint);

    // An OAuth 2.0 client-credentials exchange; on 200 the token state is taken from the
    // answer, an empty token raising "Erro de Autenticação"; any other code raises.
    void AutenticarComFormulario(const std::string& tokenUrl, std::string formBody);
    void setAuthenticated(std::string token, core::DateTime validade);

  private:
    friend class PixClient;
    void pixClientGone(PixClient* client);
    void authenticateAndNotify();
    // Proxy and the bounds of each exchange, from the linked client's settings.
    void configureHttp();
    size_t maxInflatedBytes() const;
    static bool carriesCredentials(const http::Request& request, Exposure exposure);
    http::Response sendLogged(const http::Request& request, Exposure exposure);

    std::string name_;
    PixClient* pixCD_ = nullptr;
    std::string chave_;
    pix::TipoChave tipoChave_ = tchNenhuma;
    bool autenticado_ = false;
    std::string token_;
    core::DateTime validadeToken_;
    http::Client http_;
    http::Headers requestHeaders_;
    std::string requestBody_;
    std::string requestMimeType_;
    http::Response lastResponse_;
    std::unique_ptr<EndPointCob> epCob_;
    std::unique_ptr<EndPointCobV> epCobV_;
};

}  // namespace pix
