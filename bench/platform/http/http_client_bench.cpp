// Exchanges with a local server answering a small SOAP envelope: through one client, which
// keeps its connection from one exchange to the next, and through a new client for each, which
// opens a connection every time (the floor the kept connection is measured against).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "platform/http/http_client.h"

namespace {

class LocalServer {
  public:
    LocalServer() {
        const std::string answer =
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>" +
            std::string(2000, 'x') + "</s:Body></s:Envelope>";
        server_.Post("/svc", [answer](const httplib::Request&, httplib::Response& res) {
            res.set_content(answer, "text/xml; charset=utf-8");
        });
        // As servers in front of services do: an answer's header and body go out without
        // waiting for the client to acknowledge the header (which it delays on a kept
        // connection).
        server_.set_tcp_nodelay(true);
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Connections wait in the listen backlog until the thread accepts them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    http::Request request() const {
        return {"POST",
                "http://127.0.0.1:" + std::to_string(port_) + "/svc",
                {},
                "<s:Envelope/>",
                "text/xml; charset=utf-8"};
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

void expectAnswer(const http::Response& response) {
    if (response.status != 200 || response.body.size() < 2000)
        throw std::runtime_error("the local server did not answer");
}

void BM_ExchangesThroughOneClient(benchmark::State& state) {
    const LocalServer server;
    const http::Request request = server.request();
    http::Client client;
    for (auto _ : state)
        expectAnswer(client.send(request));
    state.counters["exchanges_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExchangesThroughOneClient)->Unit(benchmark::kMicrosecond);

void BM_ExchangesThroughANewClientEach(benchmark::State& state) {
    const LocalServer server;
    const http::Request request = server.request();
    for (auto _ : state) {
        http::Client client;
        expectAnswer(client.send(request));
    }
    state.counters["exchanges_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExchangesThroughANewClientEach)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
