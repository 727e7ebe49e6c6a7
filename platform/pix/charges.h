#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/pix/amount.h"

namespace pix {

enum StatusCobranca {
    stcNENHUM,
    stcATIVA,
    stcCONCLUIDA,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
    stcREMOVIDA_PELO_PSP
};

// "ATIVA", "CONCLUIDA", ...; empty for stcNENHUM. Unknown texts read as stcNENHUM.
std::string statusText(StatusCobranca status);
StatusCobranca statusFromText(const std::string& text);

// RFC 3339 text ("2024-05-01T13:45:10.123Z", offsets allowed) to local date-time and back.
core::DateTime parseRfc3339(const std::string& text);
std::string formatRfc3339(core::DateTime localTime);

// The payer: a CPF (11 digits) or a CNPJ (14), and a name.
struct Devedor {
    std::string cpf;
    std::string cnpj;
    std::string nome;
    bool empty() const { return cpf.empty() && cnpj.empty() && nome.empty(); }
};

// A payload location as a charge carries it.
struct Location {
    std::int64_t id = 0;
    std::string location;
    std::string tipoCob;
    core::DateTime criacao;
};

// One payment received for a charge.
struct Pagamento {
    std::string endToEndId;
    std::string txid;
    Amount valor = 0;
    core::DateTime horario;
    std::string infoPagador;
};

// Immediate charge as the receiver asks for it.
struct CobSolicitada {
    std::int32_t expiracao = 0;  // seconds; 0 leaves the PSP's default
    Devedor devedor;
    Amount valorOriginal = 0;
    bool modalidadeAlteracao = false;  // the payer may change the amount
    std::string chave;
    std::string solicitacaoPagador;
};

// Immediate charge as the PSP holds it.
struct CobCompleta {
    std::string txid;
    std::int32_t revisao = 0;
    core::DateTime criacao;
    std::int32_t expiracao = 0;
    Location loc;
    std::string location;
    StatusCobranca status = stcNENHUM;
    Devedor devedor;
    Amount valorOriginal = 0;
    bool modalidadeAlteracao = false;
    std::string chave;
    std::string solicitacaoPagador;
    std::string pixCopiaECola;
    std::vector<Pagamento> pix;
};

// A fine, interest or discount: its mode and value or percentage.
struct ModalidadeValor {
    int modalidade = 0;  // 0: none
    Amount valorPerc = 0;
};

struct DescontoDataFixa {
    core::DateTime data;
    Amount valorPerc = 0;
};

struct Desconto {
    int modalidade = 0;  // 0: none; 1 and 2 fixed-date value or percentage; 3 to 6 per day
    std::vector<DescontoDataFixa> descontoDataFixa;
    Amount valorPerc = 0;
};

// Charge with due date as the receiver asks for it.
struct CobVSolicitada {
    core::DateTime dataDeVencimento;
    std::int32_t validadeAposVencimento = 0;
    Devedor devedor;
    Amount valorOriginal = 0;
    ModalidadeValor multa;
    ModalidadeValor juros;
    Desconto desconto;
    std::string chave;
    std::string solicitacaoPagador;
};

struct CobVCompleta {
    std::string txid;
    std::int32_t revisao = 0;
    core::DateTime criacao;
    core::DateTime dataDeVencimento;
    std::int32_t validadeAposVencimento = 0;
    Location loc;
    StatusCobranca status = stcNENHUM;
    Devedor devedor;
    Amount valorOriginal = 0;
    std::string chave;
    std::string pixCopiaECola;
    std::vector<Pagamento> pix;
};

// A revision: only the members set are sent.
struct CobVRevisada {
    StatusCobranca status = stcNENHUM;
};

// The error body of the API.
struct Violacao {
    std::string razao;
    std::string propriedade;
    std::string valor;
};

struct Problema {
    std::string type;
    std::string title;
    int status = 0;
    std::string detail;
    std::string correlationId;
    std::vector<Violacao> violacoes;
};

// Why a charge request may not go to the PSP: the first of its amounts that is negative,
// named by its member; empty when all are zero or more.
std::string negativeAmount(const CobSolicitada& cob);
std::string negativeAmount(const CobVSolicitada& cob);

nlohmann::json toJson(const CobSolicitada& cob);
nlohmann::json toJson(const CobVSolicitada& cob);
nlohmann::json toJson(const CobVRevisada& cob);
nlohmann::json toJson(const CobCompleta& cob);

// Readers of the PSP's answers: a member of the wrong type or out of range raises
// InvalidAnswer (platform/pix/answer.h), an absent one reads as empty or zero.
CobCompleta cobCompletaFromJson(const nlohmann::json& json);
CobVCompleta cobVCompletaFromJson(const nlohmann::json& json);
Location locationFromJson(const nlohmann::json& json);
Problema problemaFromJson(const nlohmann::json& json);

}  // namespace pix
