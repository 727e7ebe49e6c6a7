#include "platform/pix/credentials.h"

#include <openssl/evp.h>

#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/date_time.h"

namespace pix {

namespace {

std::string assignmentTimeKey() {
    const core::CivilTime now = core::Clock::now().toCivil();
    char key[16];
    std::snprintf(key, sizeof key, "%02d%02d%02d%03d", now.hour, now.minute, now.second,
                  now.millisecond);
    return key;
}

std::string base64Decode(const std::string& text) {
    std::string clean;
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t') {
            clean += c;
        }
    }
    std::string out(clean.size() / 4 * 3 + 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(clean.data()),
                                       static_cast<int>(clean.size()));
    if (length < 0) {
        return text;
    }
    size_t padding = 0;
    for (auto it = clean.rbegin(); it != clean.rend() && *it == '='; ++it) {
        ++padding;
    }
    out.resize(static_cast<size_t>(length) - padding);
    return out;
}

}  // namespace

std::string ScrambledText::apply(std::string_view text, std::string_view key) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const char k = key[i % key.size()];
        if (out[i] != k) {
            out[i] = static_cast<char>(out[i] ^ k);
        }
    }
    return out;
}

bool ScrambledText::assign(std::string_view value) {
    if (!key_.empty() && value == this->value()) {
        return false;
    }
    key_ = assignmentTimeKey();
    data_ = apply(value, key_);
    return true;
}

std::string ScrambledText::value() const {
    return key_.empty() ? "" : apply(data_, key_);
}

std::string pemToDer(const std::string& text) {
    const auto begin = text.find("BEGIN");
    const auto end = begin == std::string::npos ? begin : text.find("END", begin + 5);
    if (end == std::string::npos) {
        return text;
    }
    const auto bodyStart = text.find('\n', begin);
    const auto bodyEnd = text.rfind('\n', end);
    if (bodyStart == std::string::npos || bodyEnd == std::string::npos || bodyEnd <= bodyStart) {
        return text;
    }
    return base64Decode(text.substr(bodyStart + 1, bodyEnd - bodyStart - 1));
}

void ClientCredentials::setCertificado(std::string text) {
    certificate_ = std::move(text);
    certificateFile_.clear();
}

void ClientCredentials::setArquivoCertificado(std::string file) {
    certificateFile_ = std::move(file);
    certificate_.clear();
}

void ClientCredentials::setChavePrivada(std::string text) {
    privateKey_ = std::move(text);
    privateKeyFile_.clear();
}

void ClientCredentials::setArquivoChavePrivada(std::string file) {
    privateKeyFile_ = std::move(file);
    privateKey_.clear();
}

void ClientCredentials::setPFX(std::string content) {
    pfx_ = std::move(content);
    pfxFile_.clear();
}

void ClientCredentials::setArquivoPFX(std::string file) {
    pfxFile_ = std::move(file);
    pfx_.clear();
}

void ClientCredentials::addTo(http::TlsSettings& tls) const {
    if (!pfx_.empty() || !pfxFile_.empty()) {
        tls.pfxContent = pfx_;
        tls.pfxFile = pfxFile_;
        tls.pfxPassword = PFXSenha();
        return;
    }
    tls.certificateText = pemToDer(certificate_);
    tls.certificateFile = certificate_.empty() ? certificateFile_ : "";
    tls.privateKeyText = pemToDer(privateKey_);
    tls.privateKeyFile = privateKey_.empty() ? privateKeyFile_ : "";
    tls.privateKeyPassword = PFXSenha();
}

std::string ClientCredentials::describeForLog() const {
    const auto source = [](const std::string& text, const std::string& file) {
        return !file.empty() ? file : text.empty() ? std::string("(nenhum)") : "(texto)";
    };
    if (!pfx_.empty() || !pfxFile_.empty()) {
        return "PFX: " + (pfxFile_.empty() ? std::string("(conteudo)") : pfxFile_);
    }
    return "Certificado: " + source(certificate_, certificateFile_) +
           ", Chave: " + source(privateKey_, privateKeyFile_);
}

}  // namespace pix
