#include "pix/pix_cd_psp.h"

void TPixCDPSPCertificate::setClientID(std::string_view value) {
    if (credentials_.setClientID(value)) {
        clearAuthentication();
    }
}

void TPixCDPSPCertificate::setClientSecret(std::string_view value) {
    if (credentials_.setClientSecret(value)) {
        clearAuthentication();
    }
}

http::TlsSettings TPixCDPSPCertificate::ConfigurarTLS(const std::string& method,
                                                      const std::string& url) {
    http::TlsSettings tls = TPixCDPSP::ConfigurarTLS(method, url);
    credentials_.addTo(tls);
    log("  TLS: " + credentials_.describeForLog(), 4);
    return tls;
}
