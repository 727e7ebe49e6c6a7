#pragma once

#include <cstdint>
#include <string>

#include "platform/pix/endpoint.h"

// A location as the receiver asks for it; no member set sends the default kind.
struct TPixLocSolicitada {
    std::string tipoCob;
    bool empty() const { return tipoCob.empty(); }
};

// A location as the PSP holds it.
struct TPixLocCompleta {
    std::int64_t id = 0;
    std::string location;
    std::string tipoCob;
    core::DateTime criacao;
    std::string txid;
};

// The payload-location resource, "/loc".
class TPixCDEndPointLoc : public pix::EndPoint {
  public:
    explicit TPixCDEndPointLoc(pix::Psp& psp) : pix::EndPoint(psp, "/loc") {}

    TPixLocSolicitada LocSolicitada;
    TPixLocCompleta LocCompleta;
    std::string CopiaECola;

    bool CriarLocation(const std::string& txId);
    bool ConsultarLocation(const std::string& idLocation);

  private:
    void clear();
    void readLocation(const std::string& body);
};
