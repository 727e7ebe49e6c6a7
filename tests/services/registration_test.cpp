#include <gtest/gtest.h>

#include "platform/soap/invocation_registry.h"
#include "platform/soap/type_registry.h"
#include "services/WSCargas.h"
#include "services/bindings.h"

namespace {

class BindingRegistration : public ::testing::Test {
  protected:
    void SetUp() override { services::ensureBindingsRegistered(); }
};

struct ModuleCounts {
    const char* module;
    std::size_t classes, externalNames, arrays, enumerations, itemNames;
};

// The registered types of every binding module, as the library's module table lists them.
constexpr ModuleCounts kExpectedCounts[] = {
    {"WSCargas", 468, 253, 89, 91, 117},
};

TEST_F(BindingRegistration, TypeCountsOfEveryModuleMatchTheModuleTable) {
    for (const ModuleCounts& expected : kExpectedCounts) {
        SCOPED_TRACE(expected.module);
        const soap::TypeCounts counts = soap::typeRegistry().countsFor(expected.module);
        EXPECT_EQ(counts.classes, expected.classes);
        EXPECT_EQ(counts.classesWithExternalName, expected.externalNames);
        EXPECT_EQ(counts.arrays, expected.arrays);
        EXPECT_EQ(counts.enumerations, expected.enumerations);
        EXPECT_EQ(counts.arrayItemNames, expected.itemNames);
    }
}

TEST_F(BindingRegistration, RegisteringAgainThroughTheOnceGuardAddsNothing) {
    const std::size_t types = soap::typeRegistry().entries().size();
    const std::size_t interfaces = soap::invocationRegistry().interfaces().size();
    services::ensureBindingsRegistered();
    EXPECT_EQ(soap::typeRegistry().entries().size(), types);
    EXPECT_EQ(soap::invocationRegistry().interfaces().size(), interfaces);
}

TEST_F(BindingRegistration, CargasInterfaceIsDocumentStyleWithItsActionTemplate) {
    const soap::InterfaceEntry* cargas = soap::invocationRegistry().find("WSCargas", "ICargas");
    ASSERT_NE(cargas, nullptr);
    EXPECT_EQ(cargas->ns, "http://tempuri.org/");
    EXPECT_EQ(cargas->encoding, "utf-8");
    EXPECT_EQ(cargas->soapActionTemplate, "http://tempuri.org/ICargas/%operationName%");
    EXPECT_TRUE(cargas->isDocumentStyle());
    EXPECT_TRUE(cargas->externalName.empty());
    EXPECT_EQ(cargas->type->operations.size(), 101u);
    EXPECT_EQ(cargas->type->operations.front().name, "GerarEncaixeRetira");
    EXPECT_EQ(cargas->type->operations.back().name, "AtualizarPrevisaoEntrega");
    EXPECT_EQ(cargas->soapAction("AdicionarCarga"), "http://tempuri.org/ICargas/AdicionarCarga");
}

// Per operation: the method information, then each parameter, then the return element.
TEST_F(BindingRegistration, ElementInformationFollowsDeclarationOrder) {
    const soap::InterfaceEntry& cargas = *soap::invocationRegistry().find("WSCargas", "ICargas");
    std::size_t at = 0;
    for (const soap::OperationInfo& op : cargas.type->operations) {
        SCOPED_TRACE(std::string(op.name));
        ASSERT_LT(at, cargas.elementInfos.size());
        const soap::ElementInfo& method = cargas.elementInfos[at++];
        EXPECT_EQ(method.what, soap::ElementInfo::What::Method);
        EXPECT_EQ(method.attributeText, "[ReturnName=\"" + std::string(op.name) + "Result\"]");
        EXPECT_EQ(method.flags, soap::kOptional | soap::kNillable);
        for (const soap::ParamInfo& param : op.params) {
            EXPECT_EQ(cargas.elementInfos[at++].name, param.name);
        }
        const soap::ElementInfo& ret = cargas.elementInfos[at++];
        EXPECT_EQ(ret.name, std::string(op.name) + "Result");
        EXPECT_EQ(ret.ns, "http://schemas.datacontract.org/2004/07/ZIZ.WebService");
        EXPECT_EQ(ret.flags, soap::kNillable);
    }
    EXPECT_EQ(at, cargas.elementInfos.size());
}

struct ParamCase {
    const char* operation;
    const char* param;
    const char* attributeText;
    soap::ElementFlags flags;
};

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
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->attributeText, c.attributeText);
        EXPECT_EQ(info->flags, c.flags);
    }
}

TEST_F(BindingRegistration, FieldClassAndElementClassShareXmlNameAndNamespace) {
    using namespace services::WSCargas;
    const soap::TypeEntry& type = soap::typeRegistry().classEntry(BookingPortage2::kClassInfo);
    const soap::TypeEntry& element = soap::typeRegistry().classEntry(BookingPortage::kClassInfo);
    EXPECT_EQ(type.name, "BookingPortage2");
    EXPECT_EQ(type.externalName, "BookingPortage");
    EXPECT_EQ(element.xmlName(), "BookingPortage");
    EXPECT_TRUE(element.externalName.empty());
    EXPECT_EQ(element.ns, type.ns);
    EXPECT_EQ(BookingPortage::kClassInfo.base, &BookingPortage2::kClassInfo);
    // The description's own order, not alphabetical.
    const auto& fields = BookingPortage2::kClassInfo.fields;
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "Freight");
    EXPECT_EQ(fields[1].name, "RoutingInformation");
    EXPECT_EQ(fields[2].name, "CargoDetails");
}

TEST_F(BindingRegistration, ArrayPropertiesNameTheirItems) {
    using namespace services::WSCargas;
    EXPECT_EQ(soap::typeRegistry().arrayItemName(Veiculo4::kClassInfo, "Anexos"), "Anexo");
    EXPECT_EQ(soap::typeRegistry().arrayItemName(CargaIntegracao2::kClassInfo, "Lacres"), "string");
    EXPECT_EQ(soap::typeRegistry().arrayItemName(Veiculo4::kClassInfo, "Placa"), "");
    const soap::TypeEntry& strings = soap::typeRegistry().arrayEntry(infos::ArrayOfstring);
    EXPECT_EQ(strings.ns, "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    const soap::TypeEntry& pedidos = soap::typeRegistry().arrayEntry(infos::ArrayOfPedido2);
    EXPECT_EQ(pedidos.xmlName(), "ArrayOfPedido");
}

TEST_F(BindingRegistration, EnumerationsKeepTheirDeclaredNames) {
    using namespace services::WSCargas;
    EXPECT_EQ(infos::TipoContaBanco.values[2], "Poupança");
    const soap::TypeEntry* unidade = nullptr;
    for (const soap::TypeEntry& e : soap::typeRegistry().entries()) {
        if (e.name == "UnidadeMedida2" && e.module == "WSCargas")
            unidade = &e;
    }
    ASSERT_NE(unidade, nullptr);
    EXPECT_EQ(unidade->category, soap::TypeCategory::Enum);
    EXPECT_EQ(unidade->xmlName(), "UnidadeMedida");
}

}  // namespace
