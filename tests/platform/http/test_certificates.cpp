#include "tests/platform/http/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace testing_tls {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

void require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test PKI: ") + what);
    }
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key generation");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    require(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

CertPtr newCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey) {
    CertPtr cert(X509_new());
    X509_set_version(cert.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (issuer == nullptr) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
    }
    require(X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0,
            "signing");
    return cert;
}

template <typename Writer>
std::string pem(Writer write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(length));
    BIO_free(bio);
    return text;
}

std::string certificatePem(X509* cert) {
    return pem([&](BIO* bio) { PEM_write_bio_X509(bio, cert); });
}

std::string keyPem(EVP_PKEY* key) {
    return pem([&](BIO* bio) {
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

std::string certificateDer(X509* cert) {
    unsigned char* data = nullptr;
    const int length = i2d_X509(cert, &data);
    std::string der(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    OPENSSL_free(data);
    return der;
}

std::string keyDer(EVP_PKEY* key) {
    unsigned char* data = nullptr;
    const int length = i2d_PrivateKey(key, &data);
    std::string der(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    OPENSSL_free(data);
    return der;
}

std::string pfx(X509* cert, EVP_PKEY* key, const std::string& password) {
    PKCS12* p12 = PKCS12_create(password.c_str(), "client", key, cert, nullptr, 0, 0, 0, 0, 0);
    require(p12 != nullptr, "PKCS12");
    unsigned char* data = nullptr;
    const int length = i2d_PKCS12(p12, &data);
    std::string der(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    OPENSSL_free(data);
    PKCS12_free(p12);
    return der;
}

std::string writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

}  // namespace

TestCertificates::TestCertificates() {
    KeyPtr caKey = newKey();
    CertPtr ca = newCertificate(caKey.get(), "Test CA", nullptr, nullptr);
    caFile = writeFile(folder_ / "ca.pem", certificatePem(ca.get()));

    KeyPtr serverKey = newKey();
    CertPtr server = newCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get());
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    require(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "server signing");
    serverCertificateFile = writeFile(folder_ / "server.pem", certificatePem(server.get()));
    serverKeyFile = writeFile(folder_ / "server.key", keyPem(serverKey.get()));

    KeyPtr clientKey = newKey();
    CertPtr client =
        newCertificate(clientKey.get(), clientCommonName.c_str(), ca.get(), caKey.get());
    addExtension(client.get(), ca.get(), NID_ext_key_usage, "clientAuth");
    require(X509_sign(client.get(), caKey.get(), EVP_sha256()) > 0, "client signing");
    clientCertificatePem = certificatePem(client.get());
    clientKeyPem = keyPem(clientKey.get());
    clientCertificateDer = certificateDer(client.get());
    clientKeyDer = keyDer(clientKey.get());
    clientCertificateFile = writeFile(folder_ / "client.pem", clientCertificatePem);
    clientKeyFile = writeFile(folder_ / "client.key", clientKeyPem);
    clientPfx = pfx(client.get(), clientKey.get(), clientPfxPassword);
    clientPfxFile = writeFile(folder_ / "client.p12", clientPfx);

    KeyPtr otherKey = newKey();
    CertPtr other = newCertificate(otherKey.get(), "Other CA", nullptr, nullptr);
    otherCaFile = writeFile(folder_ / "other-ca.pem", certificatePem(other.get()));
}

}  // namespace testing_tls
