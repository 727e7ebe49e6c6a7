#pragma once

#include <memory>
#include <string>

// Keys and certificate requests with OpenSSL.
class TPixCDOpenSSL {
  public:
    TPixCDOpenSSL();
    ~TPixCDOpenSSL();
    TPixCDOpenSSL(const TPixCDOpenSSL&) = delete;
    TPixCDOpenSSL& operator=(const TPixCDOpenSSL&) = delete;

    // PEM text (optionally encrypted with `password`); throws pix::PixException when it is not
    // a private key.
    void loadPrivateKey(const std::string& pem, const std::string& password = "");
    void loadPrivateKeyFile(const std::string& path, const std::string& password = "");

    struct Subject {
        std::string commonName;
        std::string organisation;
        std::string organisationalUnit;
        std::string locality;
        std::string state;
        std::string country;
    };

    // A PEM certificate request for the loaded key, signed with SHA-512.
    std::string certificateRequest(const Subject& subject) const;

  private:
    struct Key;
    std::unique_ptr<Key> key_;
};
