#include "pix/pix_cd_endpoint_loc.h"

#include <nlohmann/json.hpp>

#include "platform/pix/answer.h"
#include "platform/pix/psp.h"

void TPixCDEndPointLoc::clear() {
    clearProblem();
    LocCompleta = {};
    CopiaECola.clear();
}

void TPixCDEndPointLoc::readLocation(const std::string& body) {
    readAnswer(body, [this](const nlohmann::json& json) {
        const pix::Location location = pix::locationFromJson(json);
        LocCompleta = {location.id, location.location, location.tipoCob, location.criacao,
                       pix::AnswerObject(json, "").text("txid")};
    });
}

bool TPixCDEndPointLoc::CriarLocation(const std::string& txId) {
    clear();
    psp().log("CriarLocation( " + txId + " )", 2);
    psp().PrepararHttp();
    const std::string body = LocSolicitada.empty()
                                 ? "{\"tipoCob\" : \"cob\"}"
                                 : nlohmann::json{{"tipoCob", LocSolicitada.tipoCob}}.dump();
    psp().setRequestBody(body, "application/json");
    std::string answer;
    const int code = psp().AcessarEndPoint("POST", path(), answer);
    if (!concluded(code, 201, answer)) {
        return false;
    }
    readLocation(answer);
    pix::PixClient* client = psp().PixCD();
    if (!LocCompleta.location.empty() && client != nullptr && !client->recebedor().Nome().empty() &&
        !client->recebedor().Cidade().empty()) {
        try {
            CopiaECola = client->GerarQRCodeDinamico(LocCompleta.location, "", 0);
        } catch (const std::exception&) {
            CopiaECola.clear();
        }
    }
    return true;
}

bool TPixCDEndPointLoc::ConsultarLocation(const std::string& idLocation) {
    clear();
    psp().log("ConsultarLocation( " + idLocation + " )", 2);
    if (idLocation.empty()) {
        return false;
    }
    psp().PrepararHttp();
    psp().URLPathParams.push_back(idLocation);
    std::string answer;
    const int code = psp().AcessarEndPoint("GET", path(), answer);
    if (!concluded(code, 200, answer)) {
        return false;
    }
    readLocation(answer);
    return true;
}
