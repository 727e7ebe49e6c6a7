#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/errors.h"
#include "platform/http/http_client.h"
#include "platform/pix/brcode.h"
#include "platform/pix/transfer.h"

namespace pix {

class Psp;

// Errors that the PIX component raises on purpose.
class PixException : public core::Error {
  public:
    using core::Error::Error;
};

enum TipoAmbiente { ambTeste = 0, ambProducao = 1, ambPreProducao = 2 };

// The payee, as it goes into QR codes: names kept to what the BR Code allows.
class Recebedor {
  public:
    const std::string& Nome() const { return nome_; }
    const std::string& Cidade() const { return cidade_; }
    const std::string& UF() const { return uf_; }
    const std::string& CEP() const { return cep_; }
    int CodCategoriaComerciante() const { return mcc_; }

    void setNome(std::string_view nome);      // first 25 characters, plain ASCII
    void setCidade(std::string_view cidade);  // first 15 characters, plain ASCII
    void setUF(std::string_view uf);          // a Brazilian state, or empty
    void setCEP(std::string_view cep);        // digits only
    void setCodCategoriaComerciante(int code);

  private:
    std::string nome_;
    std::string cidade_;
    std::string uf_;
    std::string cep_;
    int mcc_ = 0;
};

struct DadosAutomacao {
    std::string NomeSoftwareHouse;
    std::string CNPJSoftwareHouse;
    std::string NomeAplicacao;
    std::string VersaoAplicacao;
};

// The PIX component: the payee, connection settings, its log and the QR codes it builds; the
// PSP linked to it talks to the bank.
class PixClient {
  public:
    using GravarLogEvent = std::function<void(const std::string& linha, bool& tratado)>;

    explicit PixClient(std::string name = "PixCD");
    virtual ~PixClient();
    PixClient(const PixClient&) = delete;
    PixClient& operator=(const PixClient&) = delete;

    Recebedor& recebedor() { return recebedor_; }
    const Recebedor& recebedor() const { return recebedor_; }
    DadosAutomacao& dadosAutomacao() { return dadosAutomacao_; }
    const DadosAutomacao& dadosAutomacao() const { return dadosAutomacao_; }

    // Each exchange with the bank is bounded. Zero keeps the default; no setting lifts a bound
    // (each has a ceiling).
    static constexpr size_t kDefaultMaxAnswer = 4u << 20;
    static constexpr size_t kMaxAnswer = 64u << 20;
    static constexpr size_t kDefaultMaxLogLine = 8u << 10;
    static constexpr size_t kMaxLogLine = 1u << 20;

    http::Proxy Proxy;
    int TimeOut = 90000;  // milliseconds, connection and whole exchange; 0: the HTTP client's
    size_t LimiteResposta = kDefaultMaxAnswer;              // bytes of an answer as received
    size_t LimiteDescompressao = kDefaultMaxInflatedBytes;  // bytes once decompressed
    size_t LimiteLinhaLog = kDefaultMaxLogLine;  // bytes of a line's text; the rest is left out
    TipoAmbiente Ambiente = ambTeste;
    std::string ArqLOG;  // empty: no file log
    int NivelLog = 1;    // 1 (calls) to 4 (everything)
    GravarLogEvent QuandoGravarLog;

    Psp* PSP() const { return psp_; }
    void setPSP(Psp* psp);

    std::string GerarQRCodeEstatico(const std::string& infoAdicional, const std::string& txId,
                                    double valor);
    std::string GerarQRCodeDinamico(const std::string& location, const std::string& txId,
                                    double valor);

    void RegistrarLog(const std::string& linha, int nivel = 1);

    // Logs the message as "PixException: ..." and raises it.
    [[noreturn]] void raise(const std::string& message);

    const std::string& name() const { return name_; }
    virtual const char* className() const { return "PixClient"; }

  private:
    friend class Psp;
    void pspLinked(Psp* psp);
    void pspUnlinked(Psp* psp);
    void logLinking(const Psp* psp);
    // The receiver's part of a BR Code; raises listing what is missing (with `extraMissing`).
    BRCodeData receiverBRCodeData(const std::string& txId, double valor, std::string extraMissing);
    std::string encodeBRCode(std::string (*build)(const BRCodeData&), const BRCodeData& data);

    std::string name_;
    Recebedor recebedor_;
    DadosAutomacao dadosAutomacao_;
    Psp* psp_ = nullptr;
    // Class and name of the linked PSP, taken when it was linked: a PSP that unlinks itself
    // while being destroyed no longer knows its own class.
    std::string pspDescription_;
};

}  // namespace pix
