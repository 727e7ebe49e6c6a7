#pragma once

#include <filesystem>
#include <string>

#include "tests/platform/core/scratch_folder.h"

namespace testing_tls {

// A throw-away PKI made at run time: a CA, a server certificate for 127.0.0.1 and a client
// certificate, as PEM text, DER bytes, files and a PFX. Files live in a scratch folder that
// goes away with the object.
class TestCertificates {
  public:
    TestCertificates();

    const std::filesystem::path& folder() const { return folder_.path(); }

    std::string caFile;
    std::string serverCertificateFile;
    std::string serverKeyFile;

    std::string clientCertificatePem;
    std::string clientKeyPem;
    std::string clientCertificateDer;
    std::string clientKeyDer;
    std::string clientCertificateFile;
    std::string clientKeyFile;
    std::string clientPfx;
    std::string clientPfxFile;
    std::string clientPfxPassword = "pfx-senha-de-teste";
    std::string clientCommonName = "cliente-de-teste";

    // A second CA that signed nothing the server presents.
    std::string otherCaFile;

  private:
    core::test::ScratchFolder folder_{"erp-tls"};
};

}  // namespace testing_tls
