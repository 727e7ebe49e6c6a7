#pragma once

#include <string>
#include <string_view>

#include "platform/http/http_client.h"

namespace pix {

// A secret kept in memory only scrambled: each byte XOR-ed with the cycling characters of a
// key (a byte equal to its key character is left as it is), the key being the time of the
// assignment as nine digits (hours, minutes, seconds, milliseconds). Assigning the value
// already held keeps the old key.
class ScrambledText {
  public:
    // True when the value changed.
    bool assign(std::string_view value);
    std::string value() const;
    bool empty() const { return data_.empty(); }
    const std::string& scrambled() const { return data_; }

  private:
    static std::string apply(std::string_view text, std::string_view key);
    std::string key_;
    std::string data_;
};

// Client identity and TLS credentials of a PSP. A certificate, key or PFX is given either as
// text (content) or as a file: setting one clears the other.
class ClientCredentials {
  public:
    std::string ClientID() const { return clientId_.value(); }
    std::string ClientSecret() const { return clientSecret_.value(); }
    std::string PFXSenha() const { return pfxPassword_.value(); }
    // True when the value changed.
    bool setClientID(std::string_view value) { return clientId_.assign(value); }
    bool setClientSecret(std::string_view value) { return clientSecret_.assign(value); }
    void setPFXSenha(std::string_view value) { pfxPassword_.assign(value); }

    const std::string& Certificado() const { return certificate_; }
    const std::string& ArquivoCertificado() const { return certificateFile_; }
    const std::string& ChavePrivada() const { return privateKey_; }
    const std::string& ArquivoChavePrivada() const { return privateKeyFile_; }
    const std::string& PFX() const { return pfx_; }
    const std::string& ArquivoPFX() const { return pfxFile_; }
    void setCertificado(std::string text);
    void setArquivoCertificado(std::string file);
    void setChavePrivada(std::string text);
    void setArquivoChavePrivada(std::string file);
    void setPFX(std::string content);
    void setArquivoPFX(std::string file);

    // The client credentials to present: the PFX when set, else certificate and key; PEM
    // text goes in DER form.
    void addTo(http::TlsSettings& tls) const;
    // File names only, never a content or password.
    std::string describeForLog() const;

  private:
    ScrambledText clientId_;
    ScrambledText clientSecret_;
    ScrambledText pfxPassword_;
    std::string certificate_;
    std::string certificateFile_;
    std::string privateKey_;
    std::string privateKeyFile_;
    std::string pfx_;
    std::string pfxFile_;
};

// The DER bytes of PEM text (the Base64 between its BEGIN and END lines); other text as it is.
std::string pemToDer(const std::string& text);

}  // namespace pix
