#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/core/ascii_case.h"
#include "platform/core/configured_limit.h"
#include "platform/core/errors.h"
#include "platform/core/whole_file.h"

namespace http {

namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string readCredentialFile(const std::string& path, const char* what) {
    try {
        return core::readWholeFile(path, kMaxCredentialFileBytes);
    } catch (const core::Error& e) {
        throw TransportError(std::string("Cannot read the ") + what + " file: " + e.what());
    }
}

bool looksLikePem(const std::string& text) {
    return text.find("-----BEGIN") != std::string::npos;
}

// The answer as it arrives: a new status line (an interim 100, a proxy's CONNECT answer)
// starts the headers afresh, so only the final answer's headers remain. A body that grows
// past the limit stops the transfer.
struct Collector {
    explicit Collector(std::size_t limit) : bodyLimit(limit) {}

    std::size_t bodyLimit;
    bool bodyTooLarge = false;
    Response response;

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto& collector = *static_cast<Collector*>(self);
        if (size * count > collector.bodyLimit - collector.response.body.size()) {
            collector.bodyTooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        collector.response.body.append(data, size * count);
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        static_cast<Collector*>(self)->addHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

    void addHeaderLine(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            response.headers.clear();
            const auto codeStart = line.find(' ');
            const auto textStart =
                codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
            response.statusText =
                textStart == std::string_view::npos ? "" : trimmed(line.substr(textStart + 1));
            return;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            return;
        }
        response.headers.emplace_back(trimmed(line.substr(0, colon)),
                                      trimmed(line.substr(colon + 1)));
    }
};

// Every option is checked: one the libcurl at hand does not know or refuses (a blob
// certificate on an old libcurl, a text past its length limit) would otherwise leave the
// transfer without a setting the caller asked for.
template <class T>
void setOption(CURL* curl, CURLoption option, T value) {
    const CURLcode code = curl_easy_setopt(curl, option, value);
    if (code == CURLE_OK)
        return;
    const curl_easyoption* known = curl_easy_option_by_id(option);
    throw TransportError(
        "The HTTP library refuses option " +
        (known != nullptr ? std::string(known->name) : std::to_string(static_cast<int>(option))) +
        ": " + curl_easy_strerror(code));
}

class CurlHeaderList {
  public:
    ~CurlHeaderList() { curl_slist_free_all(list_); }
    void add(const std::string& line) {
        curl_slist* grown = curl_slist_append(list_, line.c_str());
        if (grown == nullptr) {
            throw TransportError("Out of memory building the request headers");
        }
        list_ = grown;
    }
    curl_slist* get() const { return list_; }

  private:
    curl_slist* list_ = nullptr;
};

}  // namespace

ResponseTooLarge::ResponseTooLarge(std::size_t limit)
    : TransportError("The answer is too large: more than " + std::to_string(limit) + " bytes"),
      limit_(limit) {}

std::optional<std::string> findHeader(const Headers& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (core::equalsIgnoringAsciiCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

struct Client::Impl {
    // One handle for every exchange, reset between them: the handle keeps its connections open
    // for the next request to the same server.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle{nullptr, &curl_easy_cleanup};
    Proxy proxy;
    std::chrono::milliseconds connectTimeout = kDefaultConnectTimeout;
    std::chrono::milliseconds timeout = kDefaultTimeout;
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    TlsSettings tls;

    // Credentials handed to curl as blobs must outlive the transfer.
    struct CredentialBlobs {
        std::string certificate;
        std::string privateKey;
    };

    void check(CURLcode code, const char* errorBuffer, const Collector& collector) const {
        if (code == CURLE_OK) {
            return;
        }
        if (collector.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            throw ResponseTooLarge(maxBodyBytes);
        }
        std::string message = curl_easy_strerror(code);
        if (errorBuffer[0] != '\0') {
            message += ": ";
            message += errorBuffer;
        }
        throw TransportError(message);
    }

    static void setBlob(CURL* curl, CURLoption option, std::string& blob) {
        curl_blob value{blob.data(), blob.size(), CURL_BLOB_NOCOPY};
        setOption(curl, option, &value);
    }

    void applyProxy(CURL* curl) const {
        if (proxy.host.empty()) {
            setOption(curl, CURLOPT_PROXY, "");
            return;
        }
        setOption(curl, CURLOPT_PROXY, proxy.host.c_str());
        if (proxy.port > 0) {
            setOption(curl, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
        }
        if (!proxy.user.empty()) {
            setOption(curl, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
            setOption(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    }

    void applyTls(CURL* curl, CredentialBlobs& blobs) const {
        setOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        setOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // A new connection makes a full handshake, never resuming the session of an earlier
        // one: the client's certificate may change from one exchange to the next, and a resumed
        // session would carry the identity it was made with.
        setOption(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        if (!tls.caFile.empty()) {
            setOption(curl, CURLOPT_CAINFO, tls.caFile.c_str());
        }
        if (!tls.pfxContent.empty() || !tls.pfxFile.empty()) {
            blobs.certificate =
                !tls.pfxContent.empty() ? tls.pfxContent : readCredentialFile(tls.pfxFile, "PFX");
            setBlob(curl, CURLOPT_SSLCERT_BLOB, blobs.certificate);
            setOption(curl, CURLOPT_SSLCERTTYPE, "P12");
            setOption(curl, CURLOPT_KEYPASSWD, tls.pfxPassword.c_str());
            return;
        }
        if (!tls.certificateText.empty() || !tls.certificateFile.empty()) {
            blobs.certificate = !tls.certificateText.empty()
                                    ? tls.certificateText
                                    : readCredentialFile(tls.certificateFile, "certificate");
            setBlob(curl, CURLOPT_SSLCERT_BLOB, blobs.certificate);
            setOption(curl, CURLOPT_SSLCERTTYPE, looksLikePem(blobs.certificate) ? "PEM" : "DER");
        }
        if (!tls.privateKeyText.empty() || !tls.privateKeyFile.empty()) {
            blobs.privateKey = !tls.privateKeyText.empty()
                                   ? tls.privateKeyText
                                   : readCredentialFile(tls.privateKeyFile, "private key");
            setBlob(curl, CURLOPT_SSLKEY_BLOB, blobs.privateKey);
            setOption(curl, CURLOPT_SSLKEYTYPE, looksLikePem(blobs.privateKey) ? "PEM" : "DER");
            if (!tls.privateKeyPassword.empty()) {
                setOption(curl, CURLOPT_KEYPASSWD, tls.privateKeyPassword.c_str());
            }
        }
    }

    static void applyMethodAndBody(CURL* curl, const Request& request) {
        const bool carriesBody = request.method != "GET" && request.method != "HEAD";
        if (request.method == "GET") {
            setOption(curl, CURLOPT_HTTPGET, 1L);
        } else if (request.method == "HEAD") {
            setOption(curl, CURLOPT_NOBODY, 1L);
        } else if (request.method == "POST") {
            setOption(curl, CURLOPT_POST, 1L);
        } else {
            setOption(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (carriesBody) {
            setOption(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                      static_cast<curl_off_t>(request.body.size()));
            setOption(curl, CURLOPT_POSTFIELDS, request.body.data());
        }
    }

    static void buildHeaders(const Request& request, CurlHeaderList& headers) {
        for (const auto& [name, value] : request.headers) {
            // "Name;" is curl's way of sending a header whose value is empty.
            headers.add(value.empty() ? name + ";" : name + ": " + value);
        }
        if (!request.contentType.empty() && !findHeader(request.headers, "Content-Type")) {
            headers.add("Content-Type: " + request.contentType);
        }
        headers.add("Expect:");
    }
};

Client::Client() : impl_(std::make_unique<Impl>()) {
    initialiseCurlOnce();
    impl_->handle.reset(curl_easy_init());
    if (!impl_->handle) {
        throw TransportError("Cannot start an HTTP transfer");
    }
}

Client::~Client() = default;

void Client::setProxy(Proxy proxy) {
    impl_->proxy = std::move(proxy);
}

void Client::setConnectTimeout(std::chrono::milliseconds timeout) {
    impl_->connectTimeout = core::configuredLimit(timeout, kDefaultConnectTimeout, kMaxTimeout);
}

void Client::setTimeout(std::chrono::milliseconds timeout) {
    impl_->timeout = core::configuredLimit(timeout, kDefaultTimeout, kMaxTimeout);
}

void Client::setMaxBodyBytes(std::size_t bytes) {
    impl_->maxBodyBytes = core::configuredLimit(bytes, kDefaultMaxBodyBytes, kMaxBodyBytes);
}

std::chrono::milliseconds Client::connectTimeout() const {
    return impl_->connectTimeout;
}

std::chrono::milliseconds Client::timeout() const {
    return impl_->timeout;
}

std::size_t Client::maxBodyBytes() const {
    return impl_->maxBodyBytes;
}

void Client::setTls(TlsSettings tls) {
    impl_->tls = std::move(tls);
}

Response Client::send(const Request& request) {
    CURL* curl = impl_->handle.get();
    // The options point into this exchange's buffers; none may outlive it. The connections the
    // handle opened stay for the next exchange.
    struct ResetAfterwards {
        CURL* curl;
        ~ResetAfterwards() { curl_easy_reset(curl); }
    } resetAfterwards{curl};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Collector collector(impl_->maxBodyBytes);
    CurlHeaderList headers;
    Impl::buildHeaders(request, headers);

    setOption(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    setOption(curl, CURLOPT_URL, request.url.c_str());
    setOption(curl, CURLOPT_NOSIGNAL, 1L);
    setOption(curl, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(curl, CURLOPT_HTTPHEADER, headers.get());
    setOption(curl, CURLOPT_WRITEFUNCTION, &Collector::onBody);
    setOption(curl, CURLOPT_WRITEDATA, &collector);
    setOption(curl, CURLOPT_HEADERFUNCTION, &Collector::onHeader);
    setOption(curl, CURLOPT_HEADERDATA, &collector);
    setOption(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(impl_->connectTimeout.count()));
    setOption(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(impl_->timeout.count()));
    setOption(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl_->maxBodyBytes));
    Impl::applyMethodAndBody(curl, request);
    impl_->applyProxy(curl);
    Impl::CredentialBlobs blobs;
    impl_->applyTls(curl, blobs);

    impl_->check(curl_easy_perform(curl), errorBuffer, collector);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    collector.response.status = static_cast<int>(status);
    return std::move(collector.response);
}

}  // namespace http
