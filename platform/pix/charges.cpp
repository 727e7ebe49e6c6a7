#include "platform/pix/charges.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/errors.h"
#include "platform/pix/answer.h"

namespace pix {

using nlohmann::json;

namespace {

constexpr std::pair<StatusCobranca, const char*> kStatusTexts[] = {
    {stcATIVA, "ATIVA"},
    {stcCONCLUIDA, "CONCLUIDA"},
    {stcREMOVIDA_PELO_USUARIO_RECEBEDOR, "REMOVIDA_PELO_USUARIO_RECEBEDOR"},
    {stcREMOVIDA_PELO_PSP, "REMOVIDA_PELO_PSP"},
};

std::string dateText(core::DateTime date) {
    return date.format("yyyy-mm-dd");
}

json devedorJson(const Devedor& devedor) {
    json out = json::object();
    if (!devedor.cpf.empty()) {
        out["cpf"] = devedor.cpf;
    }
    if (!devedor.cnpj.empty()) {
        out["cnpj"] = devedor.cnpj;
    }
    if (!devedor.nome.empty()) {
        out["nome"] = devedor.nome;
    }
    return out;
}

Devedor devedorFromAnswer(const AnswerObject& object) {
    return {object.text("cpf"), object.text("cnpj"), object.text("nome")};
}

json modalidadeJson(const ModalidadeValor& value) {
    return {{"modalidade", value.modalidade}, {"valorPerc", amountText(value.valorPerc)}};
}

json descontoJson(const Desconto& desconto) {
    json out = {{"modalidade", desconto.modalidade}};
    if (!desconto.descontoDataFixa.empty()) {
        json list = json::array();
        for (const auto& item : desconto.descontoDataFixa) {
            list.push_back(
                {{"data", dateText(item.data)}, {"valorPerc", amountText(item.valorPerc)}});
        }
        out["descontoDataFixa"] = list;
    } else {
        out["valorPerc"] = amountText(desconto.valorPerc);
    }
    return out;
}

std::vector<Pagamento> pagamentosFromAnswer(const AnswerObject& object) {
    std::vector<Pagamento> pagamentos;
    for (const AnswerObject& item : object.objects("pix")) {
        pagamentos.push_back({item.text("endToEndId"), item.text("txid"), item.amount("valor"),
                              item.date("horario"), item.text("infoPagador")});
    }
    return pagamentos;
}

Location locationFromAnswer(const AnswerObject& object) {
    return {object.integer("id", 0, std::numeric_limits<std::int64_t>::max()),
            object.text("location"), object.text("tipoCob"), object.date("criacao")};
}

json pagamentosJson(const std::vector<Pagamento>& pagamentos) {
    json list = json::array();
    for (const auto& p : pagamentos) {
        json item = {{"endToEndId", p.endToEndId},
                     {"txid", p.txid},
                     {"valor", amountText(p.valor)},
                     {"horario", formatRfc3339(p.horario)}};
        if (!p.infoPagador.empty()) {
            item["infoPagador"] = p.infoPagador;
        }
        list.push_back(item);
    }
    return list;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// A calendar date of years 1 to 9999 and a time of day (a leap second allowed).
bool validCivilTime(int y, int mo, int d, int h, int mi, int s) {
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1) {
        return false;
    }
    const int days = kDaysInMonth[mo - 1] + (mo == 2 && isLeapYear(y) ? 1 : 0);
    return d <= days && h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 60;
}

}  // namespace

std::string statusText(StatusCobranca status) {
    for (const auto& [value, name] : kStatusTexts) {
        if (value == status) {
            return name;
        }
    }
    return "";
}

StatusCobranca statusFromText(const std::string& name) {
    for (const auto& [value, known] : kStatusTexts) {
        if (name == known) {
            return value;
        }
    }
    return stcNENHUM;
}

core::DateTime parseRfc3339(const std::string& value) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
    if (std::sscanf(value.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3) {
        throw core::ConversionError("Data inválida: " + value);
    }
    size_t at = static_cast<size_t>(consumed);
    if (at < value.size() && (value[at] == 'T' || value[at] == 't' || value[at] == ' ')) {
        if (std::sscanf(value.c_str() + at + 1, "%2d:%2d:%2d%n", &h, &mi, &s, &consumed) != 3) {
            throw core::ConversionError("Hora inválida: " + value);
        }
        at += 1 + static_cast<size_t>(consumed);
    }
    int millis = 0;
    if (at < value.size() && value[at] == '.') {
        int scale = 100;
        for (++at; at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])); ++at) {
            millis += (value[at] - '0') * scale;
            scale /= 10;
        }
    }
    if (!validCivilTime(y, mo, d, h, mi, s)) {
        throw core::ConversionError("Data inválida: " + value);
    }
    const core::DateTime asWritten = core::DateTime::fromCivil({y, mo, d, h, mi, s, millis});
    if (at >= value.size()) {
        return asWritten;  // no zone: taken as local time
    }
    int offsetMinutes = 0;
    if (value[at] == '+' || value[at] == '-') {
        int oh = 0, om = 0;
        if (std::sscanf(value.c_str() + at + 1, "%2d:%2d", &oh, &om) != 2 || oh < 0 || oh > 23 ||
            om < 0 || om > 59) {
            throw core::ConversionError("Fuso inválido: " + value);
        }
        offsetMinutes = (value[at] == '-' ? -1 : 1) * (oh * 60 + om);
    } else if (value[at] != 'Z' && value[at] != 'z') {
        throw core::ConversionError("Data inválida: " + value);
    }
    const std::time_t utc = static_cast<std::time_t>(daysFromCivil(y, mo, d) * 86400 + h * 3600 +
                                                     mi * 60 + s - offsetMinutes * 60);
    std::tm local{};
    localtime_r(&utc, &local);
    return core::DateTime::fromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec, millis});
}

std::string formatRfc3339(core::DateTime localTime) {
    const core::CivilTime t = localTime.toCivil();
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    local.tm_isdst = -1;
    const std::time_t epoch = std::mktime(&local);
    std::tm utc{};
    gmtime_r(&epoch, &utc);
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, t.millisecond);
    return out;
}

namespace {

std::string negativeMessage(const std::vector<std::pair<const char*, Amount>>& amounts) {
    for (const auto& [member, amount] : amounts) {
        if (amount < 0) {
            return std::string("Valor negativo na cobrança: ") + member + " = " +
                   amountText(amount);
        }
    }
    return {};
}

}  // namespace

std::string negativeAmount(const CobSolicitada& cob) {
    return negativeMessage({{"valor.original", cob.valorOriginal}});
}

std::string negativeAmount(const CobVSolicitada& cob) {
    std::vector<std::pair<const char*, Amount>> amounts = {
        {"valor.original", cob.valorOriginal},
        {"valor.multa.valorPerc", cob.multa.valorPerc},
        {"valor.juros.valorPerc", cob.juros.valorPerc},
        {"valor.desconto.valorPerc", cob.desconto.valorPerc}};
    for (const DescontoDataFixa& item : cob.desconto.descontoDataFixa) {
        amounts.emplace_back("valor.desconto.descontoDataFixa.valorPerc", item.valorPerc);
    }
    return negativeMessage(amounts);
}

json toJson(const CobSolicitada& cob) {
    json out = json::object();
    if (cob.expiracao > 0) {
        out["calendario"] = {{"expiracao", cob.expiracao}};
    }
    if (!cob.devedor.empty()) {
        out["devedor"] = devedorJson(cob.devedor);
    }
    out["valor"] = {{"original", amountText(cob.valorOriginal)},
                    {"modalidadeAlteracao", cob.modalidadeAlteracao ? 1 : 0}};
    out["chave"] = cob.chave;
    if (!cob.solicitacaoPagador.empty()) {
        out["solicitacaoPagador"] = cob.solicitacaoPagador;
    }
    return out;
}

json toJson(const CobVSolicitada& cob) {
    json out = json::object();
    out["calendario"] = {{"dataDeVencimento", dateText(cob.dataDeVencimento)},
                         {"validadeAposVencimento", cob.validadeAposVencimento}};
    if (!cob.devedor.empty()) {
        out["devedor"] = devedorJson(cob.devedor);
    }
    json valor = {{"original", amountText(cob.valorOriginal)}};
    if (cob.multa.modalidade != 0) {
        valor["multa"] = modalidadeJson(cob.multa);
    }
    if (cob.juros.modalidade != 0) {
        valor["juros"] = modalidadeJson(cob.juros);
    }
    if (cob.desconto.modalidade != 0) {
        valor["desconto"] = descontoJson(cob.desconto);
    }
    out["valor"] = valor;
    out["chave"] = cob.chave;
    if (!cob.solicitacaoPagador.empty()) {
        out["solicitacaoPagador"] = cob.solicitacaoPagador;
    }
    return out;
}

json toJson(const CobVRevisada& cob) {
    json out = json::object();
    if (cob.status != stcNENHUM) {
        out["status"] = statusText(cob.status);
    }
    return out;
}

json toJson(const CobCompleta& cob) {
    json out = toJson(CobSolicitada{cob.expiracao, cob.devedor, cob.valorOriginal,
                                    cob.modalidadeAlteracao, cob.chave, cob.solicitacaoPagador});
    out["calendario"] = {{"criacao", formatRfc3339(cob.criacao)}, {"expiracao", cob.expiracao}};
    out["txid"] = cob.txid;
    out["revisao"] = cob.revisao;
    out["status"] = statusText(cob.status);
    if (cob.loc.id != 0) {
        out["loc"] = {{"id", cob.loc.id},
                      {"location", cob.loc.location},
                      {"tipoCob", cob.loc.tipoCob},
                      {"criacao", formatRfc3339(cob.loc.criacao)}};
    }
    out["location"] = cob.location;
    out["pixCopiaECola"] = cob.pixCopiaECola;
    if (!cob.pix.empty()) {
        out["pix"] = pagamentosJson(cob.pix);
    }
    return out;
}

Location locationFromJson(const json& json) {
    return locationFromAnswer(AnswerObject(json, ""));
}

CobCompleta cobCompletaFromJson(const json& json) {
    const AnswerObject object(json, "");
    const AnswerObject calendario = object.object("calendario");
    const AnswerObject valor = object.object("valor");
    CobCompleta cob;
    cob.txid = object.text("txid");
    cob.revisao = object.int32("revisao");
    cob.criacao = calendario.date("criacao");
    cob.expiracao = calendario.int32("expiracao");
    cob.loc = locationFromAnswer(object.object("loc"));
    cob.location = object.text("location");
    cob.status = statusFromText(object.text("status"));
    cob.devedor = devedorFromAnswer(object.object("devedor"));
    cob.valorOriginal = valor.amount("original");
    cob.modalidadeAlteracao = valor.integer("modalidadeAlteracao", 0, 1) != 0;
    cob.chave = object.text("chave");
    cob.solicitacaoPagador = object.text("solicitacaoPagador");
    cob.pixCopiaECola = object.text("pixCopiaECola");
    cob.pix = pagamentosFromAnswer(object);
    return cob;
}

CobVCompleta cobVCompletaFromJson(const json& json) {
    const AnswerObject object(json, "");
    const AnswerObject calendario = object.object("calendario");
    CobVCompleta cob;
    cob.txid = object.text("txid");
    cob.revisao = object.int32("revisao");
    cob.criacao = calendario.date("criacao");
    cob.dataDeVencimento = calendario.date("dataDeVencimento");
    cob.validadeAposVencimento = calendario.int32("validadeAposVencimento");
    cob.loc = locationFromAnswer(object.object("loc"));
    cob.status = statusFromText(object.text("status"));
    cob.devedor = devedorFromAnswer(object.object("devedor"));
    cob.valorOriginal = object.object("valor").amount("original");
    cob.chave = object.text("chave");
    cob.pixCopiaECola = object.text("pixCopiaECola");
    cob.pix = pagamentosFromAnswer(object);
    return cob;
}

Problema problemaFromJson(const json& json) {
    const AnswerObject object(json, "");
    Problema problema;
    problema.type = object.text("type");
    problema.title = object.text("title");
    problema.status = object.int32("status");
    problema.detail = object.text("detail");
    problema.correlationId = object.text("correlationId");
    for (const AnswerObject& item : object.objects("violacoes")) {
        problema.violacoes.push_back(
            {item.text("razao"), item.text("propriedade"), item.text("valor")});
    }
    return problema;
}

}  // namespace pix
