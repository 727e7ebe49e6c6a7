#pragma once

#include <cstdint>
#include <string>

#include "pix/pix_cd_loc.h"
#include "pix/pix_cd_psp_itau.h"
#include "platform/core/date_time.h"
#include "platform/pix/charges.h"
#include "platform/pix/itau.h"

// Bank, receiver and credentials the charges are issued with. The bank's host names are not
// part of it: they come from the environment (pix::ItauHosts::fromEnvironment).
struct TConfiguracaoPix {
    std::string ChavePIX;
    std::string RecebedorNome;
    std::string RecebedorCEP;
    std::string RecebedorCidade;
    std::string RecebedorUF;
    std::int32_t Ambiente = 0;
    std::int32_t TimeOut = 0;
    double CodigoBanco = 0;
    std::string ClientID;
    std::string ClientSecret;
    std::string ArqChavePrivada;
    std::string ArqCertificado;
};

struct TCobranca {
    std::string CompradorDocumento;
    std::string CompradorNome;
    core::DateTime Vencimento;
    std::int32_t DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    std::int32_t MultaModaliade = 0;
    double MultaValorPerc = 0;
    std::int32_t JurosModaliade = 0;
    double JurosValorPerc = 0;
    std::int32_t DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    std::int32_t TempoExpiracao = 0;
    bool AlterarValor = false;
    std::string QR_TXID;
    std::string QR_IDLOCATION;
    std::string QR_LOCATION;
};

struct TDadosQrCode {
    std::string idLocation;
    std::string Location;
    std::string QrCode;
    std::string IdTX;
};

struct TDadosPagamento {
    std::string endToEndId;
    double Valor = 0;
    core::DateTime DataHora;
    pix::StatusCobranca Status = pix::stcNENHUM;
    std::string Retorno;
};

bool ConfigurarPixCD(pix::PixClient& pixCD, pix::PspItau& pspItau, TConfiguracaoPix config);
bool ConfigurarPixLoc(TPixCDLoc& pixLoc, TPixCDPSPItau& pspItau, TConfiguracaoPix config);

bool CancelarCobrancaPix(TConfiguracaoPix config, TCobranca cobranca);
bool ConsultarPagamentoPix(TConfiguracaoPix config, TCobranca cobranca, TDadosPagamento& pagamento,
                           pix::CobCompleta& cobrancaCompleta);
TDadosQrCode ConsultarLocationPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode CriarLocationPix(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode RecuperarQrCodeCobranca(TConfiguracaoPix config, TCobranca cobranca);
TDadosQrCode MontarQrCodeLocation(TConfiguracaoPix config, TCobranca cobranca);

// The debtor of a charge: none without a name; with a name, its document (digits only) is
// required, up to 11 digits being a CPF and more a CNPJ.
pix::Devedor DevedorDaCobranca(const TCobranca& cobranca);
