/*
 * Keeps one private key read from PEM text or a PEM file, each new load replacing the one before,
 * and builds a certificate signing request in PEM from it. A key must be loaded before
 * certificateRequest is called. That method puts the non-empty subject fields in the request, sets
 * the key's public part and signs with SHA-512. Every failure is thrown as a PixException.
 */
#include "pix/certificate_request.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "platform/core/whole_file.h"
#include "platform/http/http_client.h"
#include "platform/pix/pix_client.h"

struct TPixCDOpenSSL::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// Lets unique_ptr release OpenSSL objects through their own free functions.
template <typename T, void (*Free)(T*)>
struct Releaser {
    void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Releaser<BIO, BIO_free_all>>;
using RequestPtr = std::unique_ptr<X509_REQ, Releaser<X509_REQ, X509_REQ_free>>;

void addEntry(X509_NAME* name, const char* field, const std::string& value) {
    // Empty fields are left out of the subject rather than added as empty entries.
    if (value.empty()) {
        return;
    }
    if (X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1,
                                   0) != 1) {
        throw pix::PixException(std::string("Valor inválido para ") + field);
    }
}

}  // namespace

TPixCDOpenSSL::TPixCDOpenSSL() : key_(std::make_unique<Key>()) {}

TPixCDOpenSSL::~TPixCDOpenSSL() = default;

void TPixCDOpenSSL::loadPrivateKey(const std::string& pem, const std::string& password) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* pkey =
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr,
                                password.empty() ? nullptr : const_cast<char*>(password.c_str()));
    if (pkey == nullptr) {
        throw pix::PixException("Chave Privada inválida");
    }
    // The old key is freed only once the new one has been read, so a failed load keeps the
    // previous key.
    EVP_PKEY_free(key_->pkey);
    key_->pkey = pkey;
}

void TPixCDOpenSSL::loadPrivateKeyFile(const std::string& path, const std::string& password) {
    std::string pem;
    try {
        pem = core::readWholeFile(path, http::kMaxCredentialFileBytes);
    } catch (const core::Error& e) {
        // File read errors are rethrown as PixException, so callers catch one type for every load
        // failure.
        throw pix::PixException(e.what());
    }
    loadPrivateKey(pem, password);
}

std::string TPixCDOpenSSL::certificateRequest(const Subject& subject) const {
    if (key_->pkey == nullptr) {
        throw pix::PixException("Chave Privada não carregada");
    }
    RequestPtr request(X509_REQ_new());
    // Version value 0 stands for request version 1.
    X509_REQ_set_version(request.get(), 0);
    X509_NAME* name = X509_REQ_get_subject_name(request.get());
    addEntry(name, "CN", subject.commonName);
    addEntry(name, "O", subject.organisation);
    addEntry(name, "OU", subject.organisationalUnit);
    addEntry(name, "L", subject.locality);
    addEntry(name, "ST", subject.state);
    addEntry(name, "C", subject.country);
    if (X509_REQ_set_pubkey(request.get(), key_->pkey) != 1 ||
        X509_REQ_sign(request.get(), key_->pkey, EVP_sha512()) <= 0) {
        throw pix::PixException("Falha ao assinar o pedido de certificado");
    }
    BioPtr out(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509_REQ(out.get(), request.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(out.get(), &data);
    // The text is copied out of the memory BIO before out frees it.
    return std::string(data, static_cast<size_t>(length));
}
