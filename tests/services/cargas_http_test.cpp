#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "cargas_test_support.h"
#include "platform/soap/errors.h"
#include "services/WSCargas.h"
#include "services/bindings.h"

namespace {

using namespace services::WSCargas;

// A service on 127.0.0.1 that records the request it receives and answers a canned envelope.
class LocalService {
  public:
    explicit LocalService(std::string answer, int delayMs = 0) : answer_(std::move(answer)) {
        // The handler stores the request body and headers in public fields, which the test reads
        // after the call returns. The optional delay is slept before answering, to make the
        // service slow.
        server_.Post("/cargas",
                     [this, delayMs](const httplib::Request& req, httplib::Response& res) {
                         body = req.body;
                         soapAction = req.get_header_value("SOAPAction");
                         contentType = req.get_header_value("Content-Type");
                         if (delayMs > 0)
                             std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                         res.set_content(answer_, "text/xml; charset=utf-8");
                     });
        // Binding to any port picks a free one, and url() builds the endpoint from it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Connections wait in the listen backlog until the thread accepts them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalService() {
        // stop() must come first so that listen_after_bind returns and the join can finish.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/cargas"; }

    std::string body, soapAction, contentType;

  private:
    std::string answer_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The canned answer envelope is built once, and only its body text is kept for the server to send.
const std::string kAnswer =
    cargas_test::soapAnswer(
        "<t:AdicionarCargaResponse><t:AdicionarCargaResult><z:CodigoMensagem>200</z:CodigoMensagem>"
        "<z:Objeto><c:protocoloIntegracaoCarga>4711</c:protocoloIntegracaoCarga>"
        "<c:protocoloIntegracaoPedido>4712</c:protocoloIntegracaoPedido></z:Objeto>"
        "<z:Status>true</z:Status></t:AdicionarCargaResult></t:AdicionarCargaResponse>")
        .body;

TEST(CargasOverHttp, AdicionarCargaSendsTheEnvelopeAndReturnsProtocols) {
    services::ensureBindingsRegistered();
    LocalService service(kAnswer);
    soap::HttpRio rio(service.url());
    ICargas cargas(rio);
    CargaIntegracao2 carga;
    carga.NumeroCarga = "C-1";
    carga.PesoBruto = soap::Decimal::fromDouble(1250.5);

    const auto result = cargas.AdicionarCarga(&carga);

    EXPECT_EQ(service.soapAction, "\"http://tempuri.org/ICargas/AdicionarCarga\"");
    EXPECT_EQ(service.contentType, "text/xml; charset=utf-8");
    // Only the two assigned fields, NumeroCarga and PesoBruto, appear in the envelope. PesoBruto
    // is written as 1250.5.
    EXPECT_EQ(service.body,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
              "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
              "<ns1:AdicionarCarga xmlns:ns1=\"http://tempuri.org/\"><ns1:cargaIntegracao "
              "xmlns:ns2=\"http://schemas.datacontract.org/2004/07/"
              "Dominio.ObjetosDeValor.WebService.Carga\"><ns2:NumeroCarga>C-1</ns2:NumeroCarga>"
              "<ns2:PesoBruto>1250.5</ns2:PesoBruto></ns1:cargaIntegracao></ns1:AdicionarCarga>"
              "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->Objeto.get(), nullptr);
    EXPECT_EQ(result->Objeto->protocoloIntegracaoCarga.value(), 4711);
    EXPECT_EQ(result->Objeto->protocoloIntegracaoPedido.value(), 4712);
}

TEST(CargasOverHttp, SlowServiceRunsIntoTheTimeout) {
    services::ensureBindingsRegistered();
    // The service sleeps 1500 ms and the client waits 200 ms, so the call must fail with a
    // transport error rather than return.
    LocalService service(kAnswer, 1500);
    soap::HttpRio rio(service.url());
    rio.setTimeout(std::chrono::milliseconds(200));
    ICargas cargas(rio);
    EXPECT_THROW(cargas.FecharCarga(1), http::TransportError);
}

TEST(CargasOverHttp, NoServiceListeningIsATransportError) {
    services::ensureBindingsRegistered();
    // With nothing answering on port 1, the connection fails and that failure must reach the
    // caller as a transport error.
    soap::HttpRio rio("http://127.0.0.1:1/cargas");
    ICargas cargas(rio);
    EXPECT_THROW(cargas.FecharCarga(1), http::TransportError);
}

}  // namespace
