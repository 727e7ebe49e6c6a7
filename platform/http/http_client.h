#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Value of the first header of that name, matched without regard to case.
std::optional<std::string> findHeader(const Headers& headers, std::string_view name);

struct Proxy {
    std::string host;  // empty: no proxy
    int port = 0;
    std::string user;
    std::string password;
};

// Client credentials for mutual TLS, and what the server's certificate is checked against.
// A certificate and key are given as PEM or DER text or as a file; a PFX as its content or a
// file, with its password. Server certificates are always verified: against `caFile` when set,
// otherwise against the system's store.
struct TlsSettings {
    std::string certificateText;
    std::string certificateFile;
    std::string privateKeyText;
    std::string privateKeyFile;
    std::string privateKeyPassword;
    std::string pfxContent;
    std::string pfxFile;
    std::string pfxPassword;
    std::string caFile;
};

// A certificate, private key or PFX file holds a few kilobytes, a long chain some tens; the
// limit stops a wrong path (a log, a disk image) from being read into memory whole.
inline constexpr std::uintmax_t kMaxCredentialFileBytes = 1024 * 1024;

struct Request {
    std::string method = "GET";
    std::string url;
    Headers headers;
    std::string body;
    std::string contentType;  // sent as Content-Type when not empty
};

struct Response {
    int status = 0;
    std::string statusText;
    Headers headers;
    std::string body;  // as received: no decompression, redirects not followed
};

// Raised when no complete HTTP answer was obtained (name resolution, connection, TLS,
// time-out, an answer past the size limit).
class TransportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Raised when the answer's body would pass the size the client accepts; what arrived is dropped.
class ResponseTooLarge : public TransportError {
  public:
    explicit ResponseTooLarge(std::size_t limit);
    std::size_t limit() const { return limit_; }

  private:
    std::size_t limit_;
};

// One HTTP client with its settings; each send is one request and one answer, over http or
// https only, one send at a time. Connections stay open between sends and are used again for
// the next request to the same server. Every exchange is bounded in time and in the size of the
// answer: a setting of zero keeps the default and a setting past the ceiling is cut to it, so that
// no caller can leave a thread waiting for ever or filling memory with a server's answer.
class Client {
  public:
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
    static constexpr std::chrono::milliseconds kDefaultTimeout{90'000};
    static constexpr std::chrono::milliseconds kMaxTimeout{600'000};
    static constexpr std::size_t kDefaultMaxBodyBytes = 16u << 20;
    // The XML parser takes a SOAP answer as one piece of at most about a gigabyte.
    static constexpr std::size_t kMaxBodyBytes = 1u << 30;

    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void setProxy(Proxy proxy);
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setTimeout(std::chrono::milliseconds timeout);  // the whole exchange
    void setMaxBodyBytes(std::size_t bytes);             // the answer's body as received
    void setTls(TlsSettings tls);

    std::chrono::milliseconds connectTimeout() const;
    std::chrono::milliseconds timeout() const;
    std::size_t maxBodyBytes() const;

    Response send(const Request& request);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
