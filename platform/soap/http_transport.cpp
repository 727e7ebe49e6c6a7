#include <mutex>

#include "platform/http/http_client.h"
#include "platform/soap/transport.h"

namespace soap {

namespace {

// One HTTP client for all the calls of a service, so that they go over the connection the
// first one opened for as long as the service keeps it alive. Calls from several threads take
// turns on it.
class HttpTransport : public Transport {
  public:
    http::Response send(const http::Request& request, const TransportSettings& settings) override {
        const std::lock_guard lock(mutex_);
        client_.setProxy(settings.proxy);
        client_.setConnectTimeout(settings.connectTimeout);  // zero: the client's default
        client_.setTimeout(settings.timeout);
        client_.setMaxBodyBytes(settings.maxResponseSize);
        return client_.send(request);
    }

  private:
    std::mutex mutex_;
    http::Client client_;
};

}  // namespace

Transport::~Transport() = default;

std::unique_ptr<Transport> makeHttpTransport() {
    return std::make_unique<HttpTransport>();
}

}  // namespace soap
