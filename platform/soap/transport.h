#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/http/http_client.h"

namespace soap {

// A call that the service leaves unanswered must not hold its caller (often the UI thread)
// for ever, nor may an answer grow without bound: every call has both limits. A caller may
// change them (HttpRio), never remove them.
inline constexpr std::chrono::milliseconds kDefaultCallTimeout{60'000};
inline constexpr std::size_t kDefaultMaxResponseSize = 64 * 1024 * 1024;
// The largest limit a caller may set: the XML parser reads an answer as one piece of at most
// about a gigabyte.
inline constexpr std::size_t kLargestMaxResponseSize = 1024 * 1024 * 1024;

struct TransportSettings {
    http::Proxy proxy;
    std::chrono::milliseconds connectTimeout{0};              // 0: the HTTP client's default
    std::chrono::milliseconds timeout = kDefaultCallTimeout;  // the whole exchange
    std::size_t maxResponseSize = kDefaultMaxResponseSize;    // bytes of the answer's body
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
