#pragma once

#include <chrono>
#include <cstddef>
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

// Raised when no HTTP answer was obtained at all (name resolution, connection, TLS, time-out).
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

// One HTTP client with its settings; each send is one request and one answer.
class Client {
  public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void setProxy(Proxy proxy);
    void setConnectTimeout(std::chrono::milliseconds timeout);
    void setTimeout(std::chrono::milliseconds timeout);  // the whole exchange
    // The largest answer body accepted, in bytes; 0 (the default) accepts any size.
    void setMaxResponseSize(std::size_t bytes);
    void setTls(TlsSettings tls);

    Response send(const Request& request);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
