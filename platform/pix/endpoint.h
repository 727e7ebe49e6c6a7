#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/pix/charges.h"

namespace pix {

class Psp;

// One resource of the API: its path and the problem object of its last failure.
class EndPoint {
  public:
    EndPoint(Psp& psp, std::string path) : psp_(psp), path_(std::move(path)) {}
    virtual ~EndPoint() = default;

    const std::string& path() const { return path_; }
    const Problema& problema() const { return problema_; }

  protected:
    Psp& psp() const { return psp_; }
    void clearProblem() { problema_ = {}; }
    // True when `code` is the one expected; otherwise fills the problem object from the body
    // (or from the status, status text and raw body) and, on 401, drops the authentication.
    bool concluded(int code, int expected, const std::string& body);
    // Nothing goes to the PSP with a negative amount: raises `message` when there is one.
    void refuseNegativeAmount(const std::string& message) const;
    // Hands the answer's JSON object to `read`; an answer that is not one, or that `read`
    // refuses, is logged and raised as InvalidAnswer.
    void readAnswer(const std::string& body,
                    const std::function<void(const nlohmann::json&)>& read);

  private:
    Psp& psp_;
    std::string path_;
    Problema problema_;
};

// Immediate charges, "/cob".
class EndPointCob : public EndPoint {
  public:
    explicit EndPointCob(Psp& psp) : EndPoint(psp, "/cob") {}

    pix::CobSolicitada CobSolicitada;
    pix::CobCompleta CobCompleta;

    bool CriarCobrancaImediata(const std::string& txId);
    bool ConsultarCobrancaImediata(const std::string& txId, int revisao = 0);
};

// Charges with due date, "/cobv".
class EndPointCobV : public EndPoint {
  public:
    explicit EndPointCobV(Psp& psp) : EndPoint(psp, "/cobv") {}

    pix::CobVSolicitada CobVSolicitada;
    pix::CobVRevisada CobVRevisada;
    pix::CobVCompleta CobVCompleta;

    bool CriarCobranca(const std::string& txId);
    bool RevisarCobranca(const std::string& txId);
};

}  // namespace pix
