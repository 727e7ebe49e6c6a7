/*
 * Checks what services::ensureBindingsRegistered leaves in the global soap type registry and
 * invocation registry: the type counts per module, the interface list in its exact order, the
 * element information of operations and parameters, the field flags, the layout of derived
 * classes, array item names and enumeration names. Each test first calls the registration through
 * the fixture. The once-guard test shows that a repeated call adds nothing, so the tests can run
 * in any order or alone. Most tests walk a table of expected rows, and SCOPED_TRACE names the row
 * that fails.
 */
#include <gtest/gtest.h>

#include "platform/soap/invocation_registry.h"
#include "platform/soap/type_registry.h"
#include "services/ApisulLog.h"
#include "services/WSCargas.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WS_CEP.h"
#include "services/WS_PamCard.h"
#include "services/bindings.h"

namespace {

// Every test reads registries that only this call fills, so registration runs in SetUp rather than
// once per suite; a test run on its own still sees the full content.
class BindingRegistration : public ::testing::Test {
  protected:
    void SetUp() override { services::ensureBindingsRegistered(); }
};

// One row of kExpectedCounts. Its members map one to one onto soap::TypeCounts: classes,
// classesWithExternalName, arrays, enumerationsAndOther, arrayItemNames.
struct ModuleCounts {
    const char* module;
    // The initializers in kExpectedCounts follow this member order. The WSCargas row therefore
    // reads as 468 classes, 253 of them with an external name, 89 arrays, 91 enumerations and
    // other types, and 117 array item names.
    std::size_t classes, externalNames, arrays, enumerationsAndOther, itemNames;
};

// The registered types of every binding module, as the library's module table lists them.
constexpr ModuleCounts kExpectedCounts[] = {
    {"WSCargas", 468, 253, 89, 91, 117},
    {"WSNFe", 174, 89, 29, 51, 32},
    {"WSCTe", 238, 124, 48, 63, 53},
    {"WSMDFe", 94, 48, 16, 33, 21},
    {"ApisulLogProd", 88, 44, 19, 0, 29},
    {"ApisulLog", 88, 44, 19, 0, 29},
    {"WSIntegracaoRavex", 35, 5, 16, 0, 6},
    {"WS_PamCard", 2, 0, 0, 1, 1},
    {"WS_CEP", 1, 0, 1, 0, 0},
    {"WS_MDE", 1, 0, 1, 0, 0},
    {"InvoiceCareServices1", 0, 0, 0, 2, 0},
    {"WSIntegracaoSafeTrace", 0, 0, 0, 0, 0},
    {"U_RoterizacaoVisilogWS", 0, 0, 0, 0, 0},
    {"U_AverbacaoSeguroATM", 0, 0, 0, 0, 0},
};

// Every row is checked, including the modules whose counts are all zero, so countsFor must also
// return zeros for modules that register interfaces but no types.
TEST_F(BindingRegistration, TypeCountsOfEveryModuleMatchTheModuleTable) {
    for (const ModuleCounts& expected : kExpectedCounts) {
        SCOPED_TRACE(expected.module);
        // Counts are looked up by module name, so the two modules holding equal contracts
        // (ApisulLogProd and ApisulLog, 88 classes each) are counted apart rather than merged.
        const soap::TypeCounts counts = soap::typeRegistry().countsFor(expected.module);
        EXPECT_EQ(counts.classes, expected.classes);
        EXPECT_EQ(counts.classesWithExternalName, expected.externalNames);
        EXPECT_EQ(counts.arrays, expected.arrays);
        EXPECT_EQ(counts.enumerationsAndOther, expected.enumerationsAndOther);
        EXPECT_EQ(counts.arrayItemNames, expected.itemNames);
    }
}

// One namespace is shared by all three WSIntegracaoRavex interfaces. Only the SOAP one builds its
// action template from it, by appending the operation placeholder.
constexpr const char* kRavexNamespace = "http://www.ravex.com.br/sivirafull/Service.asmx";

// The namespace and action template are std::string so that a table row can build them by
// concatenation. An empty actionTemplate or encoding is an expected value in its own right (see
// the WS_PamCard row), not a missing one.
struct InterfaceRow {
    const char* module;
    const char* name;
    std::string ns;
    std::string actionTemplate;
    bool document;
    const char* encoding;
    std::size_t operations;
    soap::Binding binding;
};

// Every registered interface in registration order; the namespaces left to configuration are at
// their defaults here.
const InterfaceRow kExpectedInterfaces[] = {
    {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", kRavexNamespace,
     std::string(kRavexNamespace) + "/%operationName%", true, "utf-8", 27, soap::Binding::Soap},
    {"WSIntegracaoRavex", "SiviraFullWebServiceHttpGet", kRavexNamespace, "", false, "utf-8", 11,
     soap::Binding::HttpGet},
    {"WSIntegracaoRavex", "SiviraFullWebServiceHttpPost", kRavexNamespace, "", false, "utf-8", 11,
     soap::Binding::HttpPost},
    {"WSIntegracaoSafeTrace", "LeitorCarnesWS", "http://ws.safetrace.com.br/", "", true, "UTF-8", 1,
     soap::Binding::Soap},
    {"WS_CEP", "ISDMCep", "urn:U_SDM-ISDMCep", "urn:U_SDM-ISDMCep#%operationName%", false, "utf-8",
     9, soap::Binding::Soap},
    {"WSCargas", "ICargas", "http://tempuri.org/", "http://tempuri.org/ICargas/%operationName%",
     true, "utf-8", 101, soap::Binding::Soap},
    {"WSNFe", "INFe", "http://tempuri.org/", "http://tempuri.org/INFe/%operationName%", true,
     "utf-8", 34, soap::Binding::Soap},
    {"WSCTe", "ICTe", "http://tempuri.org/", "http://tempuri.org/ICTe/%operationName%", true,
     "utf-8", 42, soap::Binding::Soap},
    {"WSMDFe", "IMDFe", "http://tempuri.org/", "http://tempuri.org/IMDFe/%operationName%", true,
     "utf-8", 11, soap::Binding::Soap},
    {"InvoiceCareServices1", "InvoiceCareServicesSoap", "http://tempuri.org/",
     "http://tempuri.org/%operationName%", true, "utf-8", 2, soap::Binding::Soap},
    {"WS_MDE", "ISDM", "urn:U_SDM-ISDM", "urn:U_SDM-ISDM#%operationName%", false, "utf-8", 9,
     soap::Binding::Soap},
    {"U_RoterizacaoVisilogWS", "VisiLog_Rotas_PRO_WSSoap", "http://tempuri.org/",
     "http://tempuri.org/%operationName%", true, "utf-8", 3, soap::Binding::Soap},
    {"ApisulLogProd", "ISMP", "http://tempuri.org/", "http://tempuri.org/ISMP/%operationName%",
     true, "utf-8", 12, soap::Binding::Soap},
    {"WS_PamCard", "WSTransacional", "http://webservice.pamcard.jee.pamcary.com.br", "", true, "",
     1, soap::Binding::Soap},
    {"U_AverbacaoSeguroATM", "ATMWebSvrPortType", "urn:ATMWebSvr", "urn:ATMWebSvr#%operationName%",
     false, "ISO-8859-1", 7, soap::Binding::Soap},
    {"ApisulLog", "ISMP", "http://tempuri.org/", "http://tempuri.org/ISMP/%operationName%", true,
     "utf-8", 12, soap::Binding::Soap},
};

// The table has 16 rows, and their order is the order in which the binding modules register.
// Reordering a module's registration breaks this test even if nothing else changes.
TEST_F(BindingRegistration, InterfacesAreRegisteredInTheLibrarysOrder) {
    const auto& interfaces = soap::invocationRegistry().interfaces();
    // ASSERT rather than EXPECT, because the loop indexes kExpectedInterfaces with the registry's
    // size and would read past the table if the sizes differed.
    ASSERT_EQ(interfaces.size(), std::size(kExpectedInterfaces));
    for (std::size_t i = 0; i < interfaces.size(); ++i) {
        const InterfaceRow& expected = kExpectedInterfaces[i];
        // The registry holds pointers to entries, so the entry is dereferenced here. The type data
        // (module, name, operations, binding) sits behind entry.type, not on the entry.
        const soap::InterfaceEntry& entry = *interfaces[i];
        SCOPED_TRACE(std::string(expected.module) + "." + expected.name);
        EXPECT_EQ(entry.type->module, expected.module);
        EXPECT_EQ(entry.type->name, expected.name);
        EXPECT_EQ(entry.ns, expected.ns);
        EXPECT_EQ(entry.soapActionTemplate, expected.actionTemplate);
        // The style is read through isDocumentStyle() rather than a stored flag. The rows give
        // false for the RPC interfaces and for the HTTP GET and POST bindings.
        EXPECT_EQ(entry.isDocumentStyle(), expected.document);
        EXPECT_EQ(entry.encoding, expected.encoding);
        EXPECT_EQ(entry.type->operations.size(), expected.operations);
        EXPECT_EQ(entry.type->binding, expected.binding);
        // No registered interface carries an external name or documentation text, so both are
        // expected empty in every row.
        EXPECT_TRUE(entry.externalName.empty());
        EXPECT_TRUE(entry.documentation.empty());
    }
}

// Both ApisulLogProd and ApisulLog register an interface named ISMP. The second registration must
// add an entry, not overwrite the first. findAll returns both in registration order, and the
// module-qualified find picks each one.
TEST_F(BindingRegistration, SecondTripMonitoringInterfaceDoesNotReplaceTheFirst) {
    const auto both = soap::invocationRegistry().findAll("ISMP");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->type->module, "ApisulLogProd");
    EXPECT_EQ(both[1]->type->module, "ApisulLog");
    EXPECT_NE(both[0], both[1]);
    // The two entries are distinct objects, yet they share a guid and have the same number of
    // element infos. Only the module name tells them apart, which is why find takes the module.
    EXPECT_EQ(both[0]->type->guid, both[1]->type->guid);
    EXPECT_EQ(both[0]->elementInfos.size(), both[1]->elementInfos.size());
    EXPECT_EQ(soap::invocationRegistry().find("ApisulLogProd", "ISMP"), both[0]);
    EXPECT_EQ(soap::invocationRegistry().find("ApisulLog", "ISMP"), both[1]);
}

// One expected element-information record. An empty element selects the operation's own method
// information instead of a parameter or return element.
struct ElementCase {
    const char* module;
    const char* interfaceName;
    const char* operation;
    const char* element;  // empty: the method information
    const char* attributeText;
    soap::ElementFlags flags;
};

TEST_F(BindingRegistration, ElementInformationOfTheOtherServices) {
    const ElementCase cases[] = {
        {"WSNFe", "INFe", "EnviarArquivoXMLNFe", "arquivo",
         "[Namespace=\"http://schemas.microsoft.com/Message\"]", 0},
        {"WSNFe", "INFe", "VincularNotaFiscal", "listaNotasFiscaisChaves",
         "[Namespace=\"http://schemas.datacontract.org/2004/07/"
         "Dominio.ObjetosDeValor.Embarcador.NFe\", ArrayItemName=\"NotaFiscalChave\"]",
         soap::kNillable},
        {"WSCTe", "ICTe", "BuscarCTes", "tipoDocumentoRetorno",
         "[Namespace=\"http://schemas.datacontract.org/2004/07/"
         "Dominio.ObjetosDeValor.Embarcador.Enumeradores\"]",
         0},
        {"WSMDFe", "IMDFe", "AtualizarSituacaoMDFeAquaviario", "statusMDFe",
         "[Namespace=\"http://schemas.datacontract.org/2004/07/Dominio.Enumeradores\"]", 0},
        {"WSMDFe", "IMDFe", "SolicitarEmissaoMDFe", "",
         "[ReturnName=\"SolicitarEmissaoMDFeResult\"]", soap::kOptional | soap::kNillable},
        {"ApisulLog", "ISMP", "InserePreSMP", "InserePreSMPResult",
         "[Namespace=\"http://schemas.datacontract.org/2004/07/"
         "ApisulLog.Negocio.Integracao.Modelo.Retorno\"]",
         soap::kNillable},
        {"ApisulLogProd", "ISMP", "BuscaSMP", "BuscaSMPResult",
         "[Namespace=\"http://schemas.datacontract.org/2004/07/"
         "ApisulLog.Integracao.Modelo.Retorno\"]",
         soap::kNillable},
        {"WS_PamCard", "WSTransacional", "execute", "", "[ReturnName=\"return\"]",
         soap::kOptional | soap::kUnqualified},
        {"WS_PamCard", "WSTransacional", "execute", "arg0",
         "[Namespace=\"http://webservice.pamcard.jee.pamcary.com.br\"]", soap::kUnqualified},
        {"WS_PamCard", "WSTransacional", "execute", "return",
         "[Namespace=\"http://webservice.pamcard.jee.pamcary.com.br\", ArrayItemName=\"fields\"]",
         soap::kUnqualified},
    };
    // The trace joins module, operation and element. For a method-information case the element
    // part is empty, so the trace ends with a dot.
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(std::string(c.module) + "." + c.operation + "." + c.element);
        const soap::InterfaceEntry& entry = soap::requireInterface(c.module, c.interfaceName);
        const soap::ElementInfo* info =
            *c.element ? entry.paramInfo(c.operation, c.element) : entry.methodInfo(c.operation);
        // ASSERT returns from the whole test body, so the cases after a missing record are not
        // checked until it is found.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->attributeText, c.attributeText);
        EXPECT_EQ(info->flags, c.flags);
    }
}

// A parameter can lack information (InsereSMP.token gives nullptr), and whole interfaces can have
// none. Both the SOAP binding of WSIntegracaoRavex and ISDMCep register operations but leave
// elementInfos empty.
TEST_F(BindingRegistration, SomeElementsHaveNoInformationAtAll) {
    EXPECT_EQ(soap::requireInterface("ApisulLog", "ISMP").paramInfo("InsereSMP", "token"), nullptr);
    const soap::InterfaceEntry& ravex =
        soap::requireInterface("WSIntegracaoRavex", "SiviraFullWebServiceSoap");
    EXPECT_TRUE(ravex.elementInfos.empty());
    EXPECT_TRUE(soap::requireInterface("WS_CEP", "ISDMCep").elementInfos.empty());
}

// Holds a reference to a static kClassInfo object, so the reference stays valid for the whole
// test.
struct FieldFlagCase {
    const soap::ClassInfo& owner;
    const char* field;
    soap::ElementFlags flags;
};

// Linear search of the class's own fields by name, returning the first match. It gives nullptr
// when the name is absent and never looks at base-class fields.
const soap::ElementFlags* flagsOf(const soap::ClassInfo& owner, std::string_view field) {
    for (const soap::FieldInfo& f : owner.fields) {
        if (f.name == field)
            return &f.flags;
    }
    return nullptr;
}

// The trailing comments give the mark each field carries and the flags it must become. "!!" gives
// 0, "~" gives kOptional, "!" gives kNillable, and "?" gives kOptional | kNillable.
TEST_F(BindingRegistration, FieldMarksBecomeElementFlags) {
    namespace ravex = services::WSIntegracaoRavex;
    namespace apisul = services::ApisulLog;
    // The WS_PamCard rows state their expected flags as the raw numbers 15 and 9. They must equal
    // the stored value bit for bit, not as a named combination.
    const FieldFlagCase cases[] = {
        {ravex::Cliente::kClassInfo, "Latitude", 0},                        // !!
        {ravex::Cliente::kClassInfo, "Nome", soap::kOptional},              // ~
        {ravex::Entrega::kClassInfo, "Latitude", soap::kNillable},          // !
        {ravex::Anomalia::kClassInfo, "ItensDevolvidos", soap::kOptional},  // ~ array
        {ravex::ReturnDataset::kClassInfo, "schema", soap::kReference},
        {services::WS_CEP::CepStruct::kClassInfo, "cep", 0},
        {services::WS_PamCard::requestTO::kClassInfo, "fields", 15},
        {services::WS_PamCard::fieldTO::kClassInfo, "key", 9},
        {apisul::MotoristaModeloIntegracao2::kClassInfo, "DataInclusao",
         soap::kOptional | soap::kNillable},  // ?
        {apisul::MotoristaModeloIntegracao2::kClassInfo, "Ativo", soap::kOptional},
        {apisul::MotoristaModeloIntegracao2::kClassInfo, "Nome", soap::kOptional | soap::kNillable},
    };
    // The trace uses the owning class's name, so two rows for the same field name in different
    // classes, such as Latitude, can be told apart.
    for (const FieldFlagCase& c : cases) {
        SCOPED_TRACE(std::string(c.owner.name) + "." + c.field);
        const soap::ElementFlags* flags = flagsOf(c.owner, c.field);
        // A missing field stops the test here, before *flags would dereference nullptr.
        ASSERT_NE(flags, nullptr);
        EXPECT_EQ(*flags, c.flags);
    }
}

// A derived contract's layout lists the base class's fields before its own. RetornoInsereSMP2 has
// 7 fields: index 0 is declared by RetornoModelo2, and index 6, NumeroSMP, is last. The namespace
// comes from the class's type entry, not from the layout.
TEST_F(BindingRegistration, DerivedContractsPutTheirBasesFieldsFirst) {
    using namespace services::ApisulLog;
    const soap::ClassLayout& layout = soap::typeRegistry().layout(RetornoInsereSMP2::kClassInfo);
    ASSERT_EQ(layout.fields.size(), 7u);
    EXPECT_EQ(layout.fields[0].info->name, "MensagensErro");
    // declaringClass records which class in the chain owns each field, compared by address of the
    // static class info.
    EXPECT_EQ(layout.fields[0].declaringClass, &RetornoModelo2::kClassInfo);
    EXPECT_EQ(layout.fields[2].info->name, "MensagensAviso");
    EXPECT_EQ(layout.fields[6].info->name, "NumeroSMP");
    const soap::TypeEntry& entry = soap::typeRegistry().classEntry(RetornoInsereSMP2::kClassInfo);
    EXPECT_EQ(entry.ns,
              "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno");
}

// Sizes are taken after the fixture's registration, then compared after another call. Any
// duplicate type or interface would raise either size.
TEST_F(BindingRegistration, RegisteringAgainThroughTheOnceGuardAddsNothing) {
    const std::size_t types = soap::typeRegistry().entries().size();
    const std::size_t interfaces = soap::invocationRegistry().interfaces().size();
    services::ensureBindingsRegistered();
    EXPECT_EQ(soap::typeRegistry().entries().size(), types);
    EXPECT_EQ(soap::invocationRegistry().interfaces().size(), interfaces);
}

// ICargas is checked on its own, including how the action template expands and which operations
// come first and last.
TEST_F(BindingRegistration, CargasInterfaceIsDocumentStyleWithItsActionTemplate) {
    const soap::InterfaceEntry* cargas = soap::invocationRegistry().find("WSCargas", "ICargas");
    ASSERT_NE(cargas, nullptr);
    EXPECT_EQ(cargas->ns, "http://tempuri.org/");
    EXPECT_EQ(cargas->encoding, "utf-8");
    EXPECT_EQ(cargas->soapActionTemplate, "http://tempuri.org/ICargas/%operationName%");
    EXPECT_TRUE(cargas->isDocumentStyle());
    EXPECT_TRUE(cargas->externalName.empty());
    EXPECT_EQ(cargas->type->operations.size(), 101u);
    // The operations keep declaration order: the first is GerarEncaixeRetira and the last is
    // AtualizarPrevisaoEntrega.
    EXPECT_EQ(cargas->type->operations.front().name, "GerarEncaixeRetira");
    EXPECT_EQ(cargas->type->operations.back().name, "AtualizarPrevisaoEntrega");
    // soapAction replaces %operationName% in the template with the operation's name, so
    // "AdicionarCarga" yields the template's prefix followed by AdicionarCarga.
    EXPECT_EQ(cargas->soapAction("AdicionarCarga"), "http://tempuri.org/ICargas/AdicionarCarga");
}

// Per operation: the method information, then each parameter, then the return element.
TEST_F(BindingRegistration, ElementInformationFollowsDeclarationOrder) {
    // elementInfos is one flat list for all operations. `at` walks it, and each operation takes 1
    // + its parameter count + 1 entries. An operation with two parameters, for example, takes
    // four.
    const soap::InterfaceEntry& cargas = *soap::invocationRegistry().find("WSCargas", "ICargas");
    std::size_t at = 0;
    for (const soap::OperationInfo& op : cargas.type->operations) {
        SCOPED_TRACE(std::string(op.name));
        // This guards only the method entry's index. The loop relies on the layout for the
        // parameter and return entries that follow it.
        ASSERT_LT(at, cargas.elementInfos.size());
        const soap::ElementInfo& method = cargas.elementInfos[at++];
        EXPECT_EQ(method.what, soap::ElementInfo::What::Method);
        // Every ICargas method entry names its return element as the operation name plus "Result"
        // and carries kOptional | kNillable.
        EXPECT_EQ(method.attributeText, "[ReturnName=\"" + std::string(op.name) + "Result\"]");
        EXPECT_EQ(method.flags, soap::kOptional | soap::kNillable);
        for (const soap::ParamInfo& param : op.params) {
            // Parameter entries must appear in the same order as op.params, matched by name only.
            EXPECT_EQ(cargas.elementInfos[at++].name, param.name);
        }
        const soap::ElementInfo& ret = cargas.elementInfos[at++];
        // The return entry repeats the ReturnName from the method entry and always sits in the
        // same data-contract namespace, marked nillable only.
        EXPECT_EQ(ret.name, std::string(op.name) + "Result");
        EXPECT_EQ(ret.ns, "http://schemas.datacontract.org/2004/07/ZIZ.WebService");
        EXPECT_EQ(ret.flags, soap::kNillable);
    }
    // After the last operation the cursor must be exactly at the end, so no extra or missing
    // entries go unnoticed.
    EXPECT_EQ(at, cargas.elementInfos.size());
}

struct ParamCase {
    const char* operation;
    const char* param;
    const char* attributeText;
    soap::ElementFlags flags;
};

// Samples ICargas parameters: a data-contract namespace, an array with its item name, an
// enumeration without flags, and protocolo. protocolo has an empty attributeText but still has a
// record with kNillable, so paramInfo must not return nullptr for it.
TEST_F(BindingRegistration, ParameterInformationCarriesNamespaceItemNameAndFlags) {
    const ParamCase cases[] = {
        {"GerarEncaixeRetira", "carregamentoIntegracao",
         "[Namespace=\"http://schemas.datacontract.org/2004/07/"
         "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira\"]",
         soap::kNillable},
        {"AgruparCargas", "ProtocoloCargas",
         "[Namespace=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\", "
         "ArrayItemName=\"int\"]",
         soap::kNillable},
        {"AverbarCarga", "forma",
         "[Namespace=\"http://schemas.datacontract.org/2004/07/Dominio.Enumeradores\"]", 0},
        {"InformarSeparacaoMercadoria", "protocolo", "", soap::kNillable},
    };
    const soap::InterfaceEntry& cargas = *soap::invocationRegistry().find("WSCargas", "ICargas");
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + "." + c.param);
        const soap::ElementInfo* info = cargas.paramInfo(c.operation, c.param);
        // A missing record stops the test, so the remaining parameter cases are skipped.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->attributeText, c.attributeText);
        EXPECT_EQ(info->flags, c.flags);
    }
}

// BookingPortage2 is registered under the external name BookingPortage. BookingPortage derives
// from it and has no external name of its own, yet both yield the XML name BookingPortage in the
// same namespace.
TEST_F(BindingRegistration, FieldClassAndElementClassShareXmlNameAndNamespace) {
    using namespace services::WSCargas;
    const soap::TypeEntry& type = soap::typeRegistry().classEntry(BookingPortage2::kClassInfo);
    const soap::TypeEntry& element = soap::typeRegistry().classEntry(BookingPortage::kClassInfo);
    EXPECT_EQ(type.name, "BookingPortage2");
    EXPECT_EQ(type.externalName, "BookingPortage");
    EXPECT_EQ(element.xmlName(), "BookingPortage");
    EXPECT_TRUE(element.externalName.empty());
    EXPECT_EQ(element.ns, type.ns);
    // The derivation is checked through the static base pointer in the class info, not through the
    // registry.
    EXPECT_EQ(BookingPortage::kClassInfo.base, &BookingPortage2::kClassInfo);
    // The description's own order, not alphabetical.
    const auto& fields = BookingPortage2::kClassInfo.fields;
    // Fields keep the order of the description (Freight, RoutingInformation, CargoDetails), so
    // sorting them would break serialization order.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "Freight");
    EXPECT_EQ(fields[1].name, "RoutingInformation");
    EXPECT_EQ(fields[2].name, "CargoDetails");
}

// arrayItemName gives the item element for an array property ("Anexo", or "string" for a string
// array) and an empty string for a property that is not an array, such as Placa.
TEST_F(BindingRegistration, ArrayPropertiesNameTheirItems) {
    using namespace services::WSCargas;
    EXPECT_EQ(soap::typeRegistry().arrayItemName(Veiculo4::kClassInfo, "Anexos"), "Anexo");
    EXPECT_EQ(soap::typeRegistry().arrayItemName(CargaIntegracao2::kClassInfo, "Lacres"), "string");
    EXPECT_EQ(soap::typeRegistry().arrayItemName(Veiculo4::kClassInfo, "Placa"), "");
    // The string array type sits in the serialization-arrays namespace, and ArrayOfPedido2
    // serializes under the XML name ArrayOfPedido.
    const soap::TypeEntry& strings = soap::typeRegistry().arrayEntry(infos::ArrayOfstring);
    EXPECT_EQ(strings.ns, "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    const soap::TypeEntry& pedidos = soap::typeRegistry().arrayEntry(infos::ArrayOfPedido2);
    EXPECT_EQ(pedidos.xmlName(), "ArrayOfPedido");
}

TEST_F(BindingRegistration, EnumerationsKeepTheirDeclaredNames) {
    using namespace services::WSCargas;
    // Enumeration values keep their declared spelling, including the non-ASCII character in the
    // third value, index 2.
    EXPECT_EQ(infos::TipoContaBanco.values[2], "Poupança");
    const soap::TypeEntry* unidade = nullptr;
    // There is no lookup by name for enumerations, so the entries are scanned. A later match with
    // the same name and module would replace an earlier one.
    for (const soap::TypeEntry& e : soap::typeRegistry().entries()) {
        if (e.name == "UnidadeMedida2" && e.module == "WSCargas")
            unidade = &e;
    }
    ASSERT_NE(unidade, nullptr);
    // The entry must be classed as an enumeration, and its XML name drops the trailing 2 of
    // UnidadeMedida2.
    EXPECT_EQ(unidade->category, soap::TypeCategory::Enum);
    EXPECT_EQ(unidade->xmlName(), "UnidadeMedida");
}

}  // namespace
