#pragma once

#include <filesystem>
#include <string>

namespace testing_tls {

// A throw-away PKI made at run time: a CA, a server certificate for 127.0.0.1 and a client
// certificate, as PEM text, DER bytes, files and a PFX. Files live in a temporary folder that
// goes away with the object.
class TestCertificates {
  public:
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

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
    std::filesystem::path folder_;
};

}  // namespace testing_tls
