#include "platform/pix/psp.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/ascii_case.h"
#include "platform/core/clock.h"
#include "platform/core/configured_limit.h"
#include "platform/core/percent_encoding.h"
#include "platform/pix/answer.h"
#include "platform/pix/endpoint.h"
#include "platform/pix/redirect.h"
#include "platform/pix/transfer.h"

namespace pix {

namespace {

constexpr const char* kScopeTexts[] = {"cob.write",
                                       "cob.read",
                                       "cobv.write",
                                       "cobv.read",
                                       "lotecobv.write",
                                       "lotecobv.read",
                                       "pix.write",
                                       "pix.read",
                                       "webhook.write",
                                       "webhook.read",
                                       "payloadlocation.write",
                                       "payloadlocation.read"};

bool isRedirect(int code) {
    return code == 301 || code == 302 || code == 303 || code == 307;
}

// Headers that carry a token: logged without their value, and never sent to another origin.
bool isCredentialHeader(const std::string& name) {
    static constexpr std::string_view credentialHeaders[] = {"authorization", "x-sandbox-token"};
    const std::string lowerName = core::asciiLower(name);
    return std::find(std::begin(credentialHeaders), std::end(credentialHeaders), lowerName) !=
           std::end(credentialHeaders);
}

std::string loggedHeader(const std::string& name, const std::string& value) {
    return name + ": " + (isCredentialHeader(name) ? "***" : value);
}

}  // namespace

std::string scopesText(const std::set<Scope>& scopes) {
    std::string text;
    for (Scope scope : scopes) {
        text += (text.empty() ? "" : " ") + std::string(kScopeTexts[scope]);
    }
    return text;
}

Psp::Psp(std::string name)
    : name_(std::move(name)),
      epCob_(std::make_unique<EndPointCob>(*this)),
      epCobV_(std::make_unique<EndPointCobV>(*this)) {}

Psp::~Psp() {
    if (pixCD_ != nullptr) {
        pixCD_->pspUnlinked(this);
    }
}

void Psp::setPixCD(PixClient* client) {
    if (client == pixCD_) {
        return;
    }
    PixClient* previous = pixCD_;
    pixCD_ = client;
    if (previous != nullptr) {
        previous->pspUnlinked(this);
    }
    if (client != nullptr) {
        client->pspLinked(this);
    }
}

void Psp::pixClientGone(PixClient* client) {
    if (pixCD_ == client) {
        pixCD_ = nullptr;
    }
}

void Psp::setChavePIX(std::string_view chave) {
    const std::string trimmed = trim(chave);
    const pix::TipoChave tipo = detectarTipoChave(trimmed);
    if (tipo == tchNenhuma && !trimmed.empty()) {
        raise("Chave Inválida: " + trimmed);
    }
    chave_ = trimmed;
    tipoChave_ = tipo;
}

void Psp::log(const std::string& line, int level) const {
    if (pixCD_ != nullptr) {
        pixCD_->RegistrarLog(line, level);
    }
}

void Psp::raise(const std::string& message) const {
    log("PixException: " + message, 1);
    throw PixException(message);
}

void Psp::setRequestBody(std::string body, std::string mimeType) {
    requestBody_ = std::move(body);
    requestMimeType_ = std::move(mimeType);
}

void Psp::LimparHttp() {
    requestHeaders_.clear();
    requestBody_.clear();
    requestMimeType_.clear();
    URLPathParams.clear();
    URLQueryParams.clear();
}

void Psp::PrepararHttp() {
    if (pixCD_ == nullptr) {
        raise("Componente PSP não atribuido");
    }
    VerificarAutenticacao();
    LimparHttp();
}

void Psp::authenticateAndNotify() {
    log("Autenticar", 1);
    Autenticar();
    if (OnDepoisAutenticar) {
        log("OnDepoisAutenticar", 3);
        OnDepoisAutenticar(token_, validadeToken_);
    }
}

void Psp::VerificarAutenticacao() {
    if (!autenticado_) {
        std::string token;
        core::DateTime validade;
        if (OnAntesAutenticar) {
            log("OnAntesAutenticar", 3);
            OnAntesAutenticar(token, validade);
        }
        if (!token.empty() && validade.days() != 0) {
            log("Autenticacao manual, validade: " + validade.format("dd/mm/yyyy hh:nn:ss"), 1);
            setAuthenticated(std::move(token), validade);
        } else {
            authenticateAndNotify();
        }
    }
    if (validadeToken_.days() != 0 && core::Clock::now() > validadeToken_) {
        log("Token expirado, renovando", 2);
        authenticateAndNotify();
    }
}

void Psp::Autenticar() {
    autenticado_ = true;
}

void Psp::setAuthenticated(std::string token, core::DateTime validade) {
    token_ = std::move(token);
    validadeToken_ = validade;
    autenticado_ = true;
}

std::string Psp::ObterURLAmbiente(TipoAmbiente) {
    raise(std::string("Método ObterURLAmbiente não implementado na Classe ") + className());
}

void Psp::setBearer(const std::string& token) {
    requestHeaders_.insert(requestHeaders_.begin(), {"Authorization", "Bearer " + token});
}

void Psp::ConfigurarAutenticacao() {
    if (!token_.empty()) {
        setBearer(token_);
    }
}

void Psp::ConfigurarHeaders(const std::string&, const std::string&, http::Headers&) {}

http::TlsSettings Psp::ConfigurarTLS(const std::string&, const std::string&) {
    http::TlsSettings tls;
    tls.caFile = ArqCA;
    return tls;
}

void Psp::ConfigurarQueryParameters(const std::string&, const std::string&) {}

std::string Psp::CalcularURLEndPoint(const std::string& endpoint) {
    std::string url = ObterURLAmbiente(pixCD_->Ambiente);
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    url += trim(endpoint);
    for (const std::string& param : URLPathParams) {
        url += "/" + core::percentEncoded(param);
    }
    std::string query;
    for (const auto& [name, value] : URLQueryParams) {
        query += (query.empty() ? "" : "&") + core::percentEncoded(name) + "=" +
                 core::percentEncoded(value);
    }
    if (!query.empty()) {
        url += "?" + query;
    }
    log("  URL: " + url, 4);
    return url;
}

int Psp::AcessarEndPoint(const std::string& method, const std::string& endpoint,
                         std::string& responseBody) {
    log("AcessarEndPoint( " + method + ", " + endpoint + " )", 2);
    ConfigurarAutenticacao();
    ConfigurarQueryParameters(method, endpoint);
    std::string url = CalcularURLEndPoint(endpoint);
    std::string finalMethod = method;
    if (QuandoAcessarEndPoint) {
        log("QuandoAcessarEndPoint", 3);
        QuandoAcessarEndPoint(endpoint, url, finalMethod);
    }
    int code = TransmitirHttp(finalMethod, url, responseBody);
    if (QuandoReceberRespostaEndPoint) {
        log("QuandoReceberRespostaEndPoint", 3);
        QuandoReceberRespostaEndPoint(endpoint, url, finalMethod, code, responseBody);
    }
    log("  ResultCode:" + std::to_string(code), 2);
    return code;
}

http::Response Psp::sendLogged(const http::Request& request, Exposure exposure) {
    for (const auto& [name, value] : request.headers) {
        log("  Req.Header: " + loggedHeader(name, value), 3);
    }
    if (!request.body.empty()) {
        log(exposure == Exposure::Loggable ? "  Req.Body: " + request.body
                                           : "  Req.Body: (omitido)",
            3);
    }
    try {
        return http_.send(request);
    } catch (const http::TransportError& e) {
        log(std::string("  Socket error: ") + e.what(), 4);
        log(std::string("TransportError: ") + e.what(), 1);
        throw;
    }
}

void Psp::configureHttp() {
    http_.setProxy(pixCD_ != nullptr ? pixCD_->Proxy : http::Proxy{});
    const std::chrono::milliseconds timeout(pixCD_ != nullptr ? pixCD_->TimeOut : 0);
    http_.setConnectTimeout(timeout);
    http_.setTimeout(timeout);
    http_.setMaxBodyBytes(core::configuredLimit(pixCD_ != nullptr ? pixCD_->LimiteResposta : 0,
                                                PixClient::kDefaultMaxAnswer,
                                                PixClient::kMaxAnswer));
    log("  Configurando HTTP: TimeOut " + std::to_string(http_.timeout().count()) + ", Conexao " +
            std::to_string(http_.connectTimeout().count()) + ", Resposta " +
            std::to_string(http_.maxBodyBytes()) + " bytes, Descompressao " +
            std::to_string(maxInflatedBytes()) + " bytes",
        3);
}

size_t Psp::maxInflatedBytes() const {
    return core::configuredLimit(pixCD_ != nullptr ? pixCD_->LimiteDescompressao : 0,
                                 kDefaultMaxInflatedBytes, kMaxInflatedBytes);
}

bool Psp::carriesCredentials(const http::Request& request, Exposure exposure) {
    return exposure == Exposure::Secret ||
           std::any_of(request.headers.begin(), request.headers.end(),
                       [](const auto& header) { return isCredentialHeader(header.first); });
}

int Psp::TransmitirHttp(std::string method, std::string url, std::string& responseBody,
                        Exposure exposure) {
    log("TransmitirHttp( " + method + ", " + url + " )", 2);
    configureHttp();
    http::Headers headers = requestHeaders_;
    headers.emplace_back("Accept-Encoding", "gzip, compress, deflate");
    ConfigurarHeaders(method, url, headers);
    http_.setTls(ConfigurarTLS(method, url));
    std::string body = requestBody_;
    if (QuandoTransmitirHttp) {
        log("QuandoTransmitirHttp", 3);
        QuandoTransmitirHttp(url, method, body, headers);
    }

    http::Request request{method, url, headers, body, requestMimeType_};
    // The time limit holds for the call as a whole, redirects included.
    const std::chrono::milliseconds limit = http_.timeout();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    http::Response response = sendLogged(request, exposure);
    for (int redirects = 0; isRedirect(response.status) && redirects <= 10;) {
        const auto location = http::findHeader(response.headers, "Location");
        if (!location || trim(*location).empty()) {
            break;
        }
        const std::string target = redirectTarget(request.url, *location);
        const std::string refusal =
            redirectRefusal(request.url, target, carriesCredentials(request, exposure));
        if (!refusal.empty()) {
            raise("Redirecionamento recusado (" + refusal + "): " + target);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            raise("Tempo limite de " + std::to_string(limit.count()) +
                  " ms esgotado entre redirecionamentos");
        }
        http_.setTimeout(left);
        log("  Redirect: " + std::to_string(++redirects), 3);
        request.url = target;
        if (response.status == 303 ||
            ((response.status == 301 || response.status == 302) && request.method == "POST")) {
            request.method = "GET";
        }
        response = sendLogged(request, exposure);
    }

    for (const auto& [name, value] : response.headers) {
        log("  Resp.Header: " + name + ": " + value, 4);
    }
    try {
        responseBody = decodeBody(
            response.body, http::findHeader(response.headers, "Content-Encoding").value_or(""),
            maxInflatedBytes());
    } catch (const core::Error& e) {
        raise(e.what());
    }
    log(exposure == Exposure::Loggable ? "  Resp.Body: " + responseBody : "  Resp.Body: (omitido)",
        3);
    lastResponse_ = response;
    int code = response.status;
    if (QuandoReceberRespostaHttp) {
        log("QuandoReceberRespostaHttp", 3);
        QuandoReceberRespostaHttp(request.url, request.method, code, responseBody);
    }
    log("  ResultCode HTTP:" + std::to_string(code), 2);
    return code;
}

void Psp::AutenticarComFormulario(const std::string& tokenUrl, std::string formBody) {
    LimparHttp();
    setRequestBody(std::move(formBody), "application/x-www-form-urlencoded");
    std::string body;
    const int code = TransmitirHttp("POST", tokenUrl, body, Exposure::Secret);
    requestBody_.clear();
    if (code != 200) {
        raise("Erro HTTP: " + std::to_string(code) + ", Metodo: POST, URL: " + tokenUrl);
    }
    std::string token;
    std::int64_t seconds = 0;
    try {
        const nlohmann::json answer = parseAnswer(body);
        const AnswerObject object(answer, "");
        token = object.text("access_token");
        seconds = object.integer("expires_in", 0, std::numeric_limits<std::int32_t>::max());
        // Nothing renews a token with it, but an answer that gives it as other than text is
        // out of form all the same.
        object.text("refresh_token");
    } catch (const InvalidAnswer&) {
        // The refusal would quote the answer, and this one holds the token.
        raise("Erro de Autenticação: resposta do serviço de token fora do formato");
    }
    if (token.empty()) {
        raise("Erro de Autenticação");
    }
    const core::DateTime validade =
        seconds > 0
            ? core::DateTime(core::Clock::now().days() + static_cast<double>(seconds) / 86400.0)
            : core::DateTime();
    setAuthenticated(token, validade);
}

}  // namespace pix
