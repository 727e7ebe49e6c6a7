#include "pix/charge_routines.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/pix/brcode.h"
#include "platform/pix/endpoint.h"
#include "platform/pix/transfer.h"

namespace {

bool isItau(double codigoBanco) {
    return std::lround(codigoBanco) == pix::itau::kCodigoBanco;
}

void configureReceiver(pix::PixClient& client, const TConfiguracaoPix& config) {
    client.recebedor().setNome(config.RecebedorNome);
    client.recebedor().setCEP(config.RecebedorCEP);
    client.recebedor().setCidade(config.RecebedorCidade);
    client.recebedor().setUF(config.RecebedorUF);
}

void configureConnection(pix::PixClient& client, const TConfiguracaoPix& config) {
    client.Ambiente = static_cast<pix::TipoAmbiente>(config.Ambiente);
    client.TimeOut = config.TimeOut;
}

// The QR-code data of an issued charge or location: its copy-and-paste text, or a dynamic code
// of its location when the PSP sent none.
TDadosQrCode qrCodeData(pix::PixClient& client, const std::string& copiaECola, std::int64_t id,
                        const std::string& location, const std::string& txId) {
    TDadosQrCode dados;
    dados.QrCode = !copiaECola.empty() ? copiaECola : client.GerarQRCodeDinamico(location, "", 0);
    dados.idLocation = std::to_string(id);
    dados.Location = location;
    dados.IdTX = txId;
    return dados;
}

// What every charge request carries from the charge record, either kind of charge.
template <class Request>
void fillChargeRequest(Request& request, const pix::Psp& psp, const TCobranca& cobranca) {
    request.chave = psp.ChavePIX();
    request.devedor = DevedorDaCobranca(cobranca);
    request.valorOriginal = pix::amountFromDouble(cobranca.ValorOriginal);
}

// Creates the requested charge under a new txid with `create`; the QR-code data of `created`,
// which the call fills, or none when the PSP refused it.
template <class Create, class Created>
TDadosQrCode issueCharge(pix::PixClient& client, Create create, const Created& created) {
    const std::string txId = pix::newTxId();
    if (!create(txId)) {
        return {};
    }
    return qrCodeData(client, created.pixCopiaECola, created.loc.id, created.loc.location, txId);
}

bool usesFixedDateDiscount(int modalidade) {
    return modalidade == 1 || modalidade == 2;
}

}  // namespace

pix::Devedor DevedorDaCobranca(const TCobranca& cobranca) {
    pix::Devedor devedor;
    const std::string nome = pix::trim(cobranca.CompradorNome);
    if (nome.empty()) {
        return devedor;
    }
    std::string digits;
    for (char c : cobranca.CompradorDocumento) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    if (digits.empty()) {
        throw pix::PixException(
            "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
    }
    devedor.nome = nome;
    (digits.size() <= 11 ? devedor.cpf : devedor.cnpj) = digits;
    return devedor;
}

bool ConfigurarPixCD(pix::PixClient& pixCD, pix::PspItau& pspItau, TConfiguracaoPix config) {
    configureReceiver(pixCD, config);
    bool supported = false;
    if (isItau(config.CodigoBanco)) {
        pixCD.setPSP(&pspItau);
        pspItau.Hosts = pix::ItauHosts::fromEnvironment();
        pspItau.setChavePIX(config.ChavePIX);
        pspItau.setClientID(config.ClientID);
        pspItau.setClientSecret(config.ClientSecret);
        pspItau.credentials().setArquivoChavePrivada(config.ArqChavePrivada);
        pspItau.credentials().setArquivoCertificado(config.ArqCertificado);
        supported = true;
    }
    configureConnection(pixCD, config);
    return supported;
}

// The same settings reach the bank through the location client's pair of components.
bool ConfigurarPixLoc(TPixCDLoc& pixLoc, TPixCDPSPItau& pspItau, TConfiguracaoPix config) {
    return ConfigurarPixCD(pixLoc, pspItau, std::move(config));
}

namespace {

// A PIX component linked to its Itaú PSP, both configured for `config`: what each routine
// creates, uses and frees. `supported` tells whether the configuration names a bank the
// routines speak to.
template <class Client, class ItauPsp>
struct ItauComponents {
    explicit ItauComponents(const TConfiguracaoPix& config)
        : supported(ConfigurarPixCD(client, psp, config)) {}

    Client client;
    ItauPsp psp;
    bool supported;
};

using PixCDComponents = ItauComponents<pix::PixClient, pix::PspItau>;
using PixLocComponents = ItauComponents<TPixCDLoc, TPixCDPSPItau>;

void fillDueDateRequest(pix::CobVSolicitada& cob, const pix::Psp& psp, const TCobranca& cobranca) {
    fillChargeRequest(cob, psp, cobranca);
    cob.dataDeVencimento = cobranca.Vencimento;
    cob.validadeAposVencimento = cobranca.DiasPagarAposVenc;
    cob.multa = {cobranca.MultaModaliade, pix::amountFromDouble(cobranca.MultaValorPerc)};
    cob.juros = {cobranca.JurosModaliade, pix::amountFromDouble(cobranca.JurosValorPerc)};
    cob.desconto.modalidade = cobranca.DescontoModaliade;
    const pix::Amount desconto = pix::amountFromDouble(cobranca.DescontoValorPerc);
    if (usesFixedDateDiscount(cobranca.DescontoModaliade)) {
        cob.desconto.descontoDataFixa.push_back({cobranca.Vencimento, desconto});
    } else {
        cob.desconto.valorPerc = desconto;
    }
}

void fillImmediateRequest(pix::CobSolicitada& cob, const pix::Psp& psp, const TCobranca& cobranca) {
    fillChargeRequest(cob, psp, cobranca);
    cob.expiracao = cobranca.TempoExpiracao;
    cob.solicitacaoPagador.clear();
    cob.modalidadeAlteracao = cobranca.AlterarValor;
}

}  // namespace

bool CancelarCobrancaPix(TConfiguracaoPix config, TCobranca cobranca) {
    if (cobranca.QR_TXID.empty()) {
        return true;
    }
    PixCDComponents bank(config);
    if (!bank.supported) {
        return false;
    }
    bank.psp.epCobV().CobVRevisada.status = pix::stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    return bank.psp.epCobV().RevisarCobranca(cobranca.QR_TXID);
}

bool ConsultarPagamentoPix(TConfiguracaoPix config, TCobranca cobranca, TDadosPagamento& pagamento,
                           pix::CobCompleta& cobrancaCompleta) {
    if (cobranca.QR_TXID.empty()) {
        return true;
    }
    PixCDComponents bank(config);
    if (!bank.supported) {
        return false;
    }
    const bool found = bank.psp.epCob().ConsultarCobrancaImediata(cobranca.QR_TXID, 0);
    cobrancaCompleta = bank.psp.epCob().CobCompleta;
    pagamento = {};
    pagamento.Status = cobrancaCompleta.status;
    pagamento.Retorno = pix::toJson(cobrancaCompleta).dump();
    if (cobrancaCompleta.status == pix::stcCONCLUIDA && !cobrancaCompleta.pix.empty()) {
        const pix::Pagamento& first = cobrancaCompleta.pix.front();
        pagamento.Valor = pix::amountToDouble(first.valor);
        pagamento.endToEndId = first.endToEndId;
        pagamento.DataHora = first.horario;
    }
    return found;
}

TDadosQrCode ConsultarLocationPix(TConfiguracaoPix config, TCobranca cobranca) {
    PixLocComponents bank(config);
    if (!bank.supported || !bank.psp.epLoc().ConsultarLocation(cobranca.QR_IDLOCATION)) {
        return {};
    }
    const TPixLocCompleta& loc = bank.psp.epLoc().LocCompleta;
    return qrCodeData(bank.client, "", loc.id, loc.location, loc.txid);
}

TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix config, TCobranca cobranca) {
    PixCDComponents bank(config);
    if (!bank.supported) {
        return {};
    }
    fillDueDateRequest(bank.psp.epCobV().CobVSolicitada, bank.psp, cobranca);
    return issueCharge(
        bank.client, [&](const std::string& txId) { return bank.psp.epCobV().CriarCobranca(txId); },
        bank.psp.epCobV().CobVCompleta);
}

TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix config, TCobranca cobranca) {
    PixCDComponents bank(config);
    if (!bank.supported) {
        return {};
    }
    fillImmediateRequest(bank.psp.epCob().CobSolicitada, bank.psp, cobranca);
    if (!cobranca.QR_TXID.empty() &&
        bank.psp.epCob().ConsultarCobrancaImediata(cobranca.QR_TXID, 0) &&
        bank.psp.epCob().CobCompleta.status == pix::stcATIVA) {
        TDadosQrCode existente = RecuperarQrCodeCobranca(config, cobranca);
        if (!existente.QrCode.empty()) {
            return existente;
        }
    }
    return issueCharge(
        bank.client,
        [&](const std::string& txId) { return bank.psp.epCob().CriarCobrancaImediata(txId); },
        bank.psp.epCob().CobCompleta);
}

TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca) {
    PixLocComponents bank(config);
    if (!bank.supported) {
        return {};
    }
    const std::string txId = pix::newTxId();
    if (!bank.psp.epLoc().CriarLocation(txId)) {
        return {};
    }
    const TPixLocCompleta& loc = bank.psp.epLoc().LocCompleta;
    return qrCodeData(bank.client, bank.psp.epLoc().CopiaECola, loc.id, loc.location, loc.txid);
}

TDadosQrCode RecuperarQrCodeCobranca(TConfiguracaoPix config, TCobranca cobranca) {
    if (cobranca.QR_TXID.empty() || cobranca.QR_LOCATION.empty()) {
        return {};
    }
    PixCDComponents bank(config);
    TDadosQrCode dados;
    dados.Location = cobranca.QR_LOCATION;
    dados.idLocation = cobranca.QR_IDLOCATION;
    dados.IdTX = cobranca.QR_TXID;
    try {
        dados.QrCode = bank.client.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID, 0);
    } catch (const std::exception&) {
        dados.QrCode.clear();
    }
    return dados;
}

TDadosQrCode MontarQrCodeLocation(TConfiguracaoPix config, TCobranca cobranca) {
    if (cobranca.QR_IDLOCATION.empty() || cobranca.QR_LOCATION.empty()) {
        return {};
    }
    TDadosQrCode dados;
    dados.idLocation = cobranca.QR_IDLOCATION;
    dados.Location = cobranca.QR_LOCATION;
    dados.IdTX = cobranca.QR_TXID;
    pix::Recebedor recebedor;
    recebedor.setNome(config.RecebedorNome);
    recebedor.setCidade(config.RecebedorCidade);
    recebedor.setCEP(config.RecebedorCEP);
    pix::BRCodeData data;
    data.locationUrl = cobranca.QR_LOCATION;
    data.merchantName = recebedor.Nome();
    data.merchantCity = recebedor.Cidade();
    data.postalCode = recebedor.CEP();
    data.txId = cobranca.QR_TXID;
    dados.QrCode = pix::buildDynamicBRCode(data);
    return dados;
}
