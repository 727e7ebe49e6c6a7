#include "platform/http/http_client.h"
#include "platform/soap/transport.h"

namespace soap {

namespace {

class HttpTransport : public Transport {
  public:
    http::Response send(const http::Request& request, const TransportSettings& settings) override {
        http::Client client;
        client.setProxy(settings.proxy);
        if (settings.connectTimeout.count() > 0)
            client.setConnectTimeout(settings.connectTimeout);
        client.setTimeout(settings.timeout);
        client.setMaxBodyBytes(settings.maxResponseSize);
        return client.send(request);
    }
};

}  // namespace

Transport::~Transport() = default;

std::unique_ptr<Transport> makeHttpTransport() {
    return std::make_unique<HttpTransport>();
}

}  // namespace soap
