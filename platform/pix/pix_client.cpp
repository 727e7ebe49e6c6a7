#include "platform/pix/pix_client.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/core/configured_limit.h"
#include "platform/core/date_time.h"
#include "platform/pix/brcode.h"
#include "platform/pix/psp.h"
#include "platform/pix/transfer.h"

namespace pix {

namespace {

constexpr std::array<std::string_view, 27> kStates = {
    "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

std::string firstCharacters(std::string text, size_t count) {
    return text.size() > count ? text.substr(0, count) : text;
}

std::string digitsOnly(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += c;
        }
    }
    return out;
}

// At most `limit` bytes of the text, cut at a character boundary, and how much was left out.
std::string cappedLine(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut) + " ... (" + std::to_string(text.size() - cut) + " bytes omitidos)";
}

std::string timestamp() {
    const core::DateTime now = core::Clock::now();
    const int millis = now.toCivil().millisecond;
    char ms[4];
    std::snprintf(ms, sizeof ms, "%03d", millis);
    return now.format("dd/mm/yy hh:nn:ss") + ":" + ms;
}

}  // namespace

void Recebedor::setNome(std::string_view nome) {
    nome_ = firstCharacters(plainAscii(trim(nome)), 25);
}

void Recebedor::setCidade(std::string_view cidade) {
    cidade_ = firstCharacters(plainAscii(trim(cidade)), 15);
}

void Recebedor::setUF(std::string_view uf) {
    const std::string value = trim(uf);
    if (!value.empty() && std::find(kStates.begin(), kStates.end(), value) == kStates.end()) {
        throw PixException("UF inválida: " + value);
    }
    uf_ = value;
}

void Recebedor::setCEP(std::string_view cep) {
    cep_ = digitsOnly(cep);
}

void Recebedor::setCodCategoriaComerciante(int code) {
    if (code != 0 && (code < 100 || code > 9999)) {
        throw PixException("MCC fora da Faixa, 0100-9999");
    }
    mcc_ = code;
}

PixClient::PixClient(std::string name) : name_(std::move(name)) {}

PixClient::~PixClient() {
    if (psp_ != nullptr) {
        psp_->pixClientGone(this);
    }
}

void PixClient::logLinking(const Psp* psp) {
    pspDescription_ =
        psp == nullptr ? "" : std::string(psp->className()) + ", Nome: " + psp->name();
    RegistrarLog("Atribuindo PSP: " + (psp == nullptr ? std::string("Nil") : pspDescription_));
}

void PixClient::setPSP(Psp* psp) {
    if (psp == psp_) {
        return;
    }
    logLinking(psp);
    Psp* previous = psp_;
    psp_ = psp;
    if (previous != nullptr) {
        previous->pixClientGone(this);
    }
    if (psp != nullptr) {
        psp->setPixCD(this);
    }
}

void PixClient::pspLinked(Psp* psp) {
    if (psp_ != psp) {
        logLinking(psp);
        if (psp_ != nullptr) {
            psp_->pixClientGone(this);
        }
        psp_ = psp;
    }
}

void PixClient::pspUnlinked(Psp* psp) {
    if (psp_ == psp) {
        RegistrarLog("Removendo PSP: " + pspDescription_);
        psp_ = nullptr;
    }
}

void PixClient::RegistrarLog(const std::string& texto, int nivel) {
    const std::string linha =
        cappedLine(texto, core::configuredLimit(LimiteLinhaLog, kDefaultMaxLogLine, kMaxLogLine));
    bool tratado = false;
    if (QuandoGravarLog) {
        QuandoGravarLog(linha, tratado);
    }
    if (tratado || ArqLOG.empty() || NivelLog < nivel) {
        return;
    }
    std::ofstream out(ArqLOG, std::ios::app);
    out << timestamp() << " - " << linha << "\n";
}

void PixClient::raise(const std::string& message) {
    RegistrarLog("PixException: " + message);
    throw PixException(message);
}

std::string PixClient::GerarQRCodeEstatico(const std::string& infoAdicional,
                                           const std::string& txId, double valor) {
    std::ostringstream call;
    call << "GerarQRCodeEstatico( " << infoAdicional << ", " << txId << ", " << valor << " )";
    RegistrarLog(call.str());
    const std::string chave = psp_ != nullptr ? psp_->ChavePIX() : "";
    std::string keyMissing;
    if (chave.empty()) {
        keyMissing = "Chave Pix não informada\n";
    } else if (psp_->TipoChave() == tchNenhuma) {
        keyMissing = "Chave Pix inválida\n";
    }
    BRCodeData data = receiverBRCodeData(txId, valor, keyMissing);
    data.pixKey = chave;
    data.additionalInfo = infoAdicional;
    return encodeBRCode(buildStaticBRCode, data);
}

std::string PixClient::GerarQRCodeDinamico(const std::string& location, const std::string& txId,
                                           double valor) {
    std::ostringstream call;
    call << "GerarQRCodeDinamico( " << location << ", " << txId << ", " << valor << " )";
    RegistrarLog(call.str());
    BRCodeData data = receiverBRCodeData(txId, valor, "");
    data.locationUrl = location;
    return encodeBRCode(buildDynamicBRCode, data);
}

BRCodeData PixClient::receiverBRCodeData(const std::string& txId, double valor,
                                         std::string extraMissing) {
    std::string missing;
    if (recebedor_.Nome().empty()) {
        missing += "Nome do Recebedor não informado\n";
    }
    if (recebedor_.Cidade().empty()) {
        missing += "Cidade do Recebedor não informada\n";
    }
    missing += extraMissing;
    if (!missing.empty()) {
        missing.pop_back();
        raise(missing);
    }
    BRCodeData data;
    data.merchantName = recebedor_.Nome();
    data.merchantCity = recebedor_.Cidade();
    data.postalCode = recebedor_.CEP();
    data.merchantCategoryCode = recebedor_.CodCategoriaComerciante();
    data.txId = txId;
    try {
        data.amount = amountFromDouble(valor);
    } catch (const core::Error& e) {
        raise(e.what());
    }
    return data;
}

std::string PixClient::encodeBRCode(std::string (*build)(const BRCodeData&),
                                    const BRCodeData& data) {
    std::string payload;
    try {
        payload = build(data);
    } catch (const core::Error& e) {
        raise(e.what());
    }
    RegistrarLog("   " + payload);
    return payload;
}

}  // namespace pix
