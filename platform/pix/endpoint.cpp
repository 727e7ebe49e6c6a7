#include "platform/pix/endpoint.h"

#include <nlohmann/json.hpp>

#include "platform/pix/answer.h"
#include "platform/pix/psp.h"

namespace pix {

namespace {

constexpr const char* kJson = "application/json";

}  // namespace

bool EndPoint::concluded(int code, int expected, const std::string& body) {
    if (code == expected) {
        return true;
    }
    problema_ = {};
    if (!body.empty()) {
        try {
            problema_ = problemaFromJson(parseAnswer(body));
        } catch (const InvalidAnswer&) {
            problema_ = {};  // not the scheme's error body: the raw answer stands in for it
        }
    }
    if (problema_.detail.empty()) {
        problema_.status = code;
        problema_.title = psp_.lastResponse().statusText;
        problema_.detail = body;
    }
    if (code == 401) {
        psp_.clearAuthentication();
    }
    return false;
}

void EndPoint::refuseNegativeAmount(const std::string& message) const {
    if (!message.empty()) {
        psp_.raise(message);
    }
}

void EndPoint::readAnswer(const std::string& body,
                          const std::function<void(const nlohmann::json&)>& read) {
    try {
        read(parseAnswer(body));
    } catch (const InvalidAnswer& e) {
        psp_.log(std::string("InvalidAnswer: ") + e.what(), 1);
        throw;
    }
}

bool EndPointCob::CriarCobrancaImediata(const std::string& txId) {
    clearProblem();
    CobCompleta = {};
    psp().log("CriarCobrancaImediata( " + txId + " )", 2);
    refuseNegativeAmount(negativeAmount(CobSolicitada));
    psp().PrepararHttp();
    psp().setRequestBody(toJson(CobSolicitada).dump(), kJson);
    std::string method = "POST";
    if (!txId.empty()) {
        method = "PUT";
        psp().URLPathParams.push_back(txId);
    }
    std::string body;
    const int code = psp().AcessarEndPoint(method, path(), body);
    if (!concluded(code, 201, body)) {
        return false;
    }
    readAnswer(body, [this](const auto& json) { CobCompleta = cobCompletaFromJson(json); });
    return true;
}

bool EndPointCob::ConsultarCobrancaImediata(const std::string& txId, int revisao) {
    clearProblem();
    CobCompleta = {};
    psp().log("ConsultarCobrancaImediata( " + txId + ", " + std::to_string(revisao) + " )", 2);
    if (txId.empty()) {
        return false;
    }
    psp().PrepararHttp();
    psp().URLPathParams.push_back(txId);
    if (revisao != 0) {
        psp().URLQueryParams.emplace_back("revisao", std::to_string(revisao));
    }
    std::string body;
    const int code = psp().AcessarEndPoint("GET", path(), body);
    if (!concluded(code, 200, body)) {
        return false;
    }
    readAnswer(body, [this](const auto& json) { CobCompleta = cobCompletaFromJson(json); });
    return true;
}

bool EndPointCobV::CriarCobranca(const std::string& txId) {
    clearProblem();
    CobVCompleta = {};
    psp().log("CriarCobranca( " + txId + " )", 2);
    if (txId.empty()) {
        psp().raise("TxId não informado");
    }
    refuseNegativeAmount(negativeAmount(CobVSolicitada));
    psp().PrepararHttp();
    psp().setRequestBody(toJson(CobVSolicitada).dump(), kJson);
    psp().URLPathParams.push_back(txId);
    std::string body;
    const int code = psp().AcessarEndPoint("PUT", path(), body);
    if (!concluded(code, 201, body)) {
        return false;
    }
    readAnswer(body, [this](const auto& json) { CobVCompleta = cobVCompletaFromJson(json); });
    return true;
}

bool EndPointCobV::RevisarCobranca(const std::string& txId) {
    clearProblem();
    CobVCompleta = {};
    psp().log("RevisarCobranca( " + txId + " )", 2);
    if (txId.empty()) {
        psp().raise("TxId não informado");
    }
    psp().PrepararHttp();
    psp().setRequestBody(toJson(CobVRevisada).dump(), kJson);
    psp().URLPathParams.push_back(txId);
    std::string body;
    const int code = psp().AcessarEndPoint("PATCH", path(), body);
    if (!concluded(code, 200, body)) {
        return false;
    }
    readAnswer(body, [this](const auto& json) { CobVCompleta = cobVCompletaFromJson(json); });
    return true;
}

}  // namespace pix
