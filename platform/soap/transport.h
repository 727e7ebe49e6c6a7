#pragma once

#include <chrono>
#include <memory>

#include "platform/http/http_client.h"

namespace soap {

struct TransportSettings {
    http::Proxy proxy;
    std::chrono::milliseconds connectTimeout{0};  // 0: the HTTP client's default
    std::chrono::milliseconds timeout{0};
};

// Carries one SOAP request over HTTP and returns the answer, whatever its status.
class Transport {
  public:
    virtual ~Transport();
    virtual http::Response send(const http::Request& request,
                                const TransportSettings& settings) = 0;
};

// The transport on the platform's HTTP client.
std::unique_ptr<Transport> makeHttpTransport();

}  // namespace soap
