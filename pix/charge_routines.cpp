#include "pix/charge_routines.h"

#include <cmath>
#include <nlohmann/json.hpp>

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

// Fills the QR-code data from an issued charge: its copy-and-paste text, or a dynamic code of
// its location when the PSP sent none.
TDadosQrCode qrCodeOfCharge(pix::PixClient& client, const std::string& copiaECola,
                            const pix::Location& loc, const std::string& txId) {
    TDadosQrCode dados;
    dados.QrCode =
        !copiaECola.empty() ? copiaECola : client.GerarQRCodeDinamico(loc.location, "", 0);
    dados.idLocation = std::to_string(loc.id);
    dados.Location = loc.location;
    dados.IdTX = txId;
    return dados;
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

namespace {

// The same settings reach the bank through either pair of components.
template <class Client, class ItauPsp>
bool configurePix(Client& client, ItauPsp& pspItau, const TConfiguracaoPix& config) {
    configureReceiver(client, config);
    bool supported = false;
    if (isItau(config.CodigoBanco)) {
        client.setPSP(&pspItau);
        pspItau.Hosts = pix::ItauHosts::fromEnvironment();
        pspItau.setChavePIX(config.ChavePIX);
        pspItau.setClientID(config.ClientID);
        pspItau.setClientSecret(config.ClientSecret);
        pspItau.credentials().setArquivoChavePrivada(config.ArqChavePrivada);
        pspItau.credentials().setArquivoCertificado(config.ArqCertificado);
        supported = true;
    }
    configureConnection(client, config);
    return supported;
}

}  // namespace

bool ConfigurarPixCD(pix::PixClient& pixCD, pix::PspItau& pspItau, TConfiguracaoPix config) {
    return configurePix(pixCD, pspItau, config);
}

bool ConfigurarPixLoc(TPixCDLoc& pixLoc, TPixCDPSPItau& pspItau, TConfiguracaoPix config) {
    return configurePix(pixLoc, pspItau, config);
}

bool CancelarCobrancaPix(TConfiguracaoPix config, TCobranca cobranca) {
    if (cobranca.QR_TXID.empty()) {
        return true;
    }
    pix::PixClient pixCD;
    pix::PspItau psp;
    if (!ConfigurarPixCD(pixCD, psp, config)) {
        return false;
    }
    psp.epCobV().CobVRevisada.status = pix::stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    return psp.epCobV().RevisarCobranca(cobranca.QR_TXID);
}

bool ConsultarPagamentoPix(TConfiguracaoPix config, TCobranca cobranca, TDadosPagamento& pagamento,
                           pix::CobCompleta& cobrancaCompleta) {
    if (cobranca.QR_TXID.empty()) {
        return true;
    }
    pix::PixClient pixCD;
    pix::PspItau psp;
    if (!ConfigurarPixCD(pixCD, psp, config)) {
        return false;
    }
    const bool found = psp.epCob().ConsultarCobrancaImediata(cobranca.QR_TXID, 0);
    cobrancaCompleta = psp.epCob().CobCompleta;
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
    TPixCDLoc pixLoc;
    TPixCDPSPItau psp;
    if (!ConfigurarPixLoc(pixLoc, psp, config) ||
        !psp.epLoc().ConsultarLocation(cobranca.QR_IDLOCATION)) {
        return {};
    }
    const TPixLocCompleta& loc = psp.epLoc().LocCompleta;
    TDadosQrCode dados;
    dados.QrCode = pixLoc.GerarQRCodeDinamico(loc.location, "", 0);
    dados.idLocation = std::to_string(loc.id);
    dados.Location = loc.location;
    dados.IdTX = loc.txid;
    return dados;
}

TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix config, TCobranca cobranca) {
    pix::PixClient pixCD;
    pix::PspItau psp;
    if (!ConfigurarPixCD(pixCD, psp, config)) {
        return {};
    }
    pix::CobVSolicitada& cob = psp.epCobV().CobVSolicitada;
    cob.chave = psp.ChavePIX();
    cob.dataDeVencimento = cobranca.Vencimento;
    cob.validadeAposVencimento = cobranca.DiasPagarAposVenc;
    cob.devedor = DevedorDaCobranca(cobranca);
    cob.valorOriginal = pix::amountFromDouble(cobranca.ValorOriginal);
    cob.multa = {cobranca.MultaModaliade, pix::amountFromDouble(cobranca.MultaValorPerc)};
    cob.juros = {cobranca.JurosModaliade, pix::amountFromDouble(cobranca.JurosValorPerc)};
    cob.desconto.modalidade = cobranca.DescontoModaliade;
    const pix::Amount desconto = pix::amountFromDouble(cobranca.DescontoValorPerc);
    if (usesFixedDateDiscount(cobranca.DescontoModaliade)) {
        cob.desconto.descontoDataFixa.push_back({cobranca.Vencimento, desconto});
    } else {
        cob.desconto.valorPerc = desconto;
    }
    const std::string txId = pix::newTxId();
    if (!psp.epCobV().CriarCobranca(txId)) {
        return {};
    }
    const pix::CobVCompleta& criada = psp.epCobV().CobVCompleta;
    return qrCodeOfCharge(pixCD, criada.pixCopiaECola, criada.loc, txId);
}

TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix config, TCobranca cobranca) {
    pix::PixClient pixCD;
    pix::PspItau psp;
    if (!ConfigurarPixCD(pixCD, psp, config)) {
        return {};
    }
    pix::CobSolicitada& cob = psp.epCob().CobSolicitada;
    cob.chave = psp.ChavePIX();
    cob.expiracao = cobranca.TempoExpiracao;
    cob.solicitacaoPagador.clear();
    cob.devedor = DevedorDaCobranca(cobranca);
    cob.valorOriginal = pix::amountFromDouble(cobranca.ValorOriginal);
    cob.modalidadeAlteracao = cobranca.AlterarValor;
    if (!cobranca.QR_TXID.empty() && psp.epCob().ConsultarCobrancaImediata(cobranca.QR_TXID, 0) &&
        psp.epCob().CobCompleta.status == pix::stcATIVA) {
        TDadosQrCode existente = RecuperarQrCodeCobranca(config, cobranca);
        if (!existente.QrCode.empty()) {
            return existente;
        }
    }
    const std::string txId = pix::newTxId();
    if (!psp.epCob().CriarCobrancaImediata(txId)) {
        return {};
    }
    const pix::CobCompleta& criada = psp.epCob().CobCompleta;
    return qrCodeOfCharge(pixCD, criada.pixCopiaECola, criada.loc, txId);
}

TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca) {
    TPixCDLoc pixLoc;
    TPixCDPSPItau psp;
    if (!ConfigurarPixLoc(pixLoc, psp, config)) {
        return {};
    }
    const std::string txId = pix::newTxId();
    if (!psp.epLoc().CriarLocation(txId)) {
        return {};
    }
    const TPixLocCompleta& loc = psp.epLoc().LocCompleta;
    TDadosQrCode dados;
    dados.QrCode = !psp.epLoc().CopiaECola.empty()
                       ? psp.epLoc().CopiaECola
                       : pixLoc.GerarQRCodeDinamico(loc.location, "", 0);
    dados.idLocation = std::to_string(loc.id);
    dados.Location = loc.location;
    dados.IdTX = loc.txid;
    return dados;
}

TDadosQrCode RecuperarQrCodeCobranca(TConfiguracaoPix config, TCobranca cobranca) {
    if (cobranca.QR_TXID.empty() || cobranca.QR_LOCATION.empty()) {
        return {};
    }
    pix::PixClient pixCD;
    pix::PspItau psp;
    ConfigurarPixCD(pixCD, psp, config);
    TDadosQrCode dados;
    dados.Location = cobranca.QR_LOCATION;
    dados.idLocation = cobranca.QR_IDLOCATION;
    dados.IdTX = cobranca.QR_TXID;
    try {
        dados.QrCode = pixCD.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID, 0);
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
