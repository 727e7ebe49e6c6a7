/*
 * Checks the XML requests the cargas client builds, without a network. CannedTransport records
 * each request and answers with an empty response envelope, and XPath queries over the recorded
 * body check which elements were written, in which namespace and with what text. The tests cover
 * when optional fields are written, nested objects and arrays, scalar, enum and nil parameters,
 * the registry namespaces of same-named classes, and the request's headers and URL.
 */
#include <gtest/gtest.h>

#include "cargas_test_support.h"
#include "platform/core/errors.h"
#include "services/WSCargas.h"
#include "services/bindings.h"

namespace {

using namespace services::WSCargas;
using cargas_test::CannedTransport;
using cargas_test::soapAnswer;
using cargas_test::XmlDoc;

// Calls go to a transport that answers with an empty response; the test reads the request.
class CargasRequest : public ::testing::Test {
  protected:
    // The bindings are registered before each test because serialization looks up classes in the
    // type registry.
    void SetUp() override { services::ensureBindingsRegistered(); }

    template <class Invoke>
    XmlDoc sentBy(const std::string& operation, Invoke invoke) {
        // A reference is taken before ownership of the transport moves into HttpRio, so the
        // recorded requests can be read after the call. Each invocation must send exactly one
        // request. That request is kept in last for header checks, and the endpoint URL is
        // recorded rather than contacted.
        auto transport =
            std::make_unique<CannedTransport>(soapAnswer("<t:" + operation + "Response/>"));
        CannedTransport& t = *transport;
        soap::HttpRio rio("http://127.0.0.1:9/cargas", std::move(transport));
        ICargas cargas(rio);
        invoke(cargas);
        EXPECT_EQ(t.requests.size(), 1u);
        last = t.requests.at(0);
        return XmlDoc(last.body);
    }

    http::Request last;
};

constexpr const char* kParam = "/env:Envelope/env:Body/t:AdicionarCarga/t:cargaIntegracao";

TEST_F(CargasRequest, OnlyTheAssignedFieldOfALoadIsSent) {
    // A fresh load writes only the fields assigned on it, so cargaIntegracao has one child.
    CargaIntegracao2 carga;
    carga.NumeroCarga = "C-77";
    const XmlDoc sent = sentBy("AdicionarCarga", [&](ICargas& c) { c.AdicionarCarga(&carga); });
    EXPECT_EQ(sent.count(std::string(kParam) + "/*"), 1);
    EXPECT_EQ(sent.text(std::string(kParam) + "/c:NumeroCarga"), "C-77");
}

TEST_F(CargasRequest, OptionalFieldsAssignedEmptyZeroOrFalseAreSent) {
    // Assignment, not value, decides what is written. An empty string, 0, false, a default Decimal
    // and an enum value are each written, which makes five children.
    CargaIntegracao2 carga;
    carga.NumeroCarga = "";
    carga.CFOP = 0;
    carga.AntecipacaoICMS = false;
    carga.CubagemTotal = soap::Decimal();
    carga.TipoPagamento = TipoPagamento::Pago;
    const XmlDoc sent = sentBy("AdicionarCarga", [&](ICargas& c) { c.AdicionarCarga(&carga); });
    const std::string p(kParam);
    EXPECT_EQ(sent.count(p + "/*"), 5);
    EXPECT_EQ(sent.count(p + "/c:NumeroCarga[.='']"), 1);
    EXPECT_EQ(sent.text(p + "/c:CFOP"), "0");
    EXPECT_EQ(sent.text(p + "/c:AntecipacaoICMS"), "false");
    EXPECT_EQ(sent.text(p + "/c:CubagemTotal"), "0");
    EXPECT_EQ(sent.text(p + "/c:TipoPagamento"), "Pago");
}

TEST_F(CargasRequest, ClearingAFieldLeavesItOutAgain) {
    CargaIntegracao2 carga;
    carga.NumeroCarga = "C-1";
    // clear() makes the field unassigned again, so the load has no children at all.
    carga.NumeroCarga.clear();
    const XmlDoc sent = sentBy("AdicionarCarga", [&](ICargas& c) { c.AdicionarCarga(&carga); });
    EXPECT_EQ(sent.count(std::string(kParam) + "/*"), 0);
}

TEST_F(CargasRequest, NestedObjectsAndArraysUseTheirOwnNamespaces) {
    CargaIntegracao2 carga;
    carga.Destinatario.create().CPFCNPJ = "12345678000199";
    carga.Lacres.add("L1");
    carga.Lacres.add("L2");
    carga.Motoristas.add().Nome = "Ana";
    carga.DiasRestricaoEntrega.add(DiaSemana::Sabado);
    const XmlDoc sent = sentBy("AdicionarCarga", [&](ICargas& c) { c.AdicionarCarga(&carga); });
    const std::string p(kParam);
    const std::string pessoas =
        "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pessoas";
    // The nested CPFCNPJ is matched by local name and namespace URI, since its prefix is not
    // fixed. The namespace differs from the load's own.
    EXPECT_EQ(sent.text(p + "/c:Destinatario/*[local-name()='CPFCNPJ' and namespace-uri()='" +
                        pessoas + "']"),
              "12345678000199");
    EXPECT_EQ(sent.count(p + "/c:Lacres/arr:string"), 2);
    // XPath positions are 1-based, so arr:string[2] is the second seal, "L2".
    EXPECT_EQ(sent.text(p + "/c:Lacres/arr:string[2]"), "L2");
    EXPECT_EQ(sent.count(p + "/c:Motoristas/*[local-name()='Motorista']/*[local-name()='Nome']"),
              1);
    EXPECT_EQ(sent.text(p + "/c:DiasRestricaoEntrega/*[local-name()='DiaSemana']"), "Sabado");
}

TEST_F(CargasRequest, SoapActionIsTheTemplateWithTheOperationName) {
    sentBy("FecharCarga", [](ICargas& c) { c.FecharCarga(12); });
    // The SOAPAction is the quoted template with FecharCarga inserted. The request is a POST with
    // the XML content type, sent to the given URL.
    EXPECT_EQ(http::findHeader(last.headers, "SOAPAction"),
              "\"http://tempuri.org/ICargas/FecharCarga\"");
    EXPECT_EQ(last.contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(last.method, "POST");
    EXPECT_EQ(last.url, "http://127.0.0.1:9/cargas");
}

TEST_F(CargasRequest, ScalarParametersAreWrittenInTheServiceNamespace) {
    const XmlDoc sent = sentBy("InformarSeparacaoMercadoria",
                               [](ICargas& c) { c.InformarSeparacaoMercadoria(7, 80, true); });
    const std::string op = "/env:Envelope/env:Body/t:InformarSeparacaoMercadoria";
    // Scalar parameters sit in the service namespace, and true is written as "true".
    EXPECT_EQ(sent.text(op + "/t:protocolo"), "7");
    EXPECT_EQ(sent.text(op + "/t:percentualSeparacao"), "80");
    EXPECT_EQ(sent.text(op + "/t:separacaoMercadoriaConfirmada"), "true");
}

TEST_F(CargasRequest, AbsentObjectParameterIsSentAsNil) {
    const XmlDoc sent = sentBy("BuscarCarga", [](ICargas& c) { c.BuscarCarga(nullptr); });
    // A null object parameter is written as an element with xsi:nil="true" rather than left out.
    EXPECT_EQ(sent.text("/env:Envelope/env:Body/t:BuscarCarga/t:protocolo/@xsi:nil"), "true");
}

TEST_F(CargasRequest, IntegerArrayParameterUsesItsRegisteredItemName) {
    ArrayOfint protocolos;
    protocolos.add(10);
    protocolos.add(11);
    const XmlDoc sent = sentBy("AgruparCargas", [&](ICargas& c) { c.AgruparCargas(protocolos); });
    // Integer array items are written as arr:int, once per added value.
    EXPECT_EQ(sent.count("/env:Envelope/env:Body/t:AgruparCargas/t:ProtocoloCargas/arr:int"), 2);
}

TEST_F(CargasRequest, EnumerationParameterWithoutFlagsIsWrittenWithItsFirstValue) {
    const XmlDoc sent = sentBy("AverbarCarga", [](ICargas& c) {
        c.AverbarCarga(1, 2, "B", 3, "OS", FormaAverbacaoCTE::Definitiva,
                       soap::Decimal::fromDouble(10.5));
    });
    const std::string op = "/env:Envelope/env:Body/t:AverbarCarga";
    // The enum is written by its name, and the Decimal as 10.5.
    EXPECT_EQ(sent.text(op + "/t:forma"), "Definitiva");
    EXPECT_EQ(sent.text(op + "/t:novoValorMercadoria"), "10.5");
}

TEST_F(CargasRequest, TheThreePedidoClassesAreToldApartByNamespace) {
    CargaIntegracaoCompleta2 completa;
    completa.Pedidos.add().NumeroPedido = "P7";
    const XmlDoc sent =
        sentBy("AdicionarCargaCompleta", [&](ICargas& c) { c.AdicionarCargaCompleta(&completa); });
    // Pedido7 is written as c:Pedido inside the complete load. The three classes share the XML
    // name "Pedido", but each is registered under its own namespace, and Protocolos3 and
    // Protocolos4 differ in the same way.
    EXPECT_EQ(sent.count("//t:cargaIntegracaoCompleta/c:Pedidos/c:Pedido"), 1);
    const std::string resumo =
        "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga.Resumo";
    const std::string unilever =
        "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Rest.Unilever";
    EXPECT_EQ(soap::typeRegistry().classEntry(Pedido7::kClassInfo).ns, cargas_test::kCarga);
    EXPECT_EQ(soap::typeRegistry().classEntry(Pedido6::kClassInfo).ns, resumo);
    EXPECT_EQ(soap::typeRegistry().classEntry(Pedido5::kClassInfo).ns, unilever);
    for (const soap::ClassInfo* pedido :
         {&Pedido5::kClassInfo, &Pedido6::kClassInfo, &Pedido7::kClassInfo}) {
        EXPECT_EQ(soap::typeRegistry().classEntry(*pedido).xmlName(), "Pedido");
    }
    EXPECT_NE(soap::typeRegistry().classEntry(Protocolos3::kClassInfo).ns,
              soap::typeRegistry().classEntry(Protocolos4::kClassInfo).ns);
}

TEST_F(CargasRequest, BookingFieldsMarkedAlwaysWrittenAppearUnassigned) {
    Booking2 booking;
    const XmlDoc sent =
        sentBy("RecebimentoBooking", [&](ICargas& c) { c.RecebimentoBooking(&booking); });
    const std::string b = "/env:Envelope/env:Body/t:RecebimentoBooking/t:booking";
    // An unassigned Booking2 still writes eight children. Nillable always-written fields are
    // written as xsi:nil, and non-nillable ones are written with their default, such as 0.
    EXPECT_EQ(sent.count(b + "/*"), 8);
    EXPECT_EQ(sent.text(b + "/c:Reference/@xsi:nil"), "true");  // nillable, always written
    EXPECT_EQ(sent.text(b + "/c:ModeOfTransport"), "0");        // always written, not nillable
    EXPECT_EQ(sent.text(b + "/c:Portage/@xsi:nil"), "true");
}

TEST_F(CargasRequest, CallWithoutEndpointAddressFails) {
    soap::HttpRio rio("", std::make_unique<CannedTransport>(soapAnswer("")));
    ICargas cargas(rio);
    // An empty endpoint address makes the call throw core::Error rather than a transport error.
    EXPECT_THROW(cargas.FecharCarga(1), core::Error);
}

}  // namespace
