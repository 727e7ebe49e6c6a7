#include "orders/order_query_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "erpdb/role_password.h"
#include "host/data_module.h"
#include "platform/core/errors.h"
#include "platform/db/database_error.h"
#include "tests/erpdb/demo_folder.h"

namespace {

using core::DateTime;

struct TestFilter : OrderFilter {
    core::Variant company = 1.0;
    double client = 0;
    DateTime from = DateTime::fromDate(2026, 11, 1);
    DateTime to = DateTime::fromDate(2026, 11, 30);
    std::string kind = "F";

    core::Variant companyKey() const override { return company; }
    double clientCode() const override { return client; }
    DateTime firstDay() const override { return from; }
    DateTime lastDay() const override { return to; }
    std::string periodKind() const override { return kind; }
};

class OrderQueryDataTest : public ::testing::Test {
  protected:
    OrderQueryDataTest()
        : module_(LibrarySettings::fromFile(
              (erpdb_test::smallDemoFolder() / erpdb::settingsFileName).string())) {
        module_.Database1.setParams(db::ParamList(
            {"SERVER NAME=" + erpdb_test::smallDemoFolder().string(), "USER NAME=DEMO"}));
    }

    TDataModule_Library module_;
    TestFilter filter_;
    OrderQueryData data_{filter_};
};

TEST_F(OrderQueryDataTest, PeriodKindChoosesTheStatementPair) {
    struct Case {
        const char* kind;
        const char* orderMarker;
        const char* lineMarker;
    };
    for (const Case& c :
         {Case{"F", "REL.DATA_FATURAMENTO BETWEEN", "REL.DATA_FATURAMENTO BETWEEN"},
          Case{"E", "/*Não Faturados*/", "/*Não Faturados*/"},
          Case{"x", "REL.DATA_FATURAMENTO BETWEEN", "REL.DATA_FATURAMENTO BETWEEN"}}) {
        filter_.kind = c.kind;
        data_.reload();
        EXPECT_NE(data_.Q_Pedidos.sql().text().find(c.orderMarker), std::string::npos) << c.kind;
        EXPECT_NE(data_.Q_ItemPedido.sql().text().find(c.lineMarker), std::string::npos) << c.kind;
        EXPECT_TRUE(data_.Q_Pedidos.active());
        EXPECT_TRUE(data_.Q_ItemPedido.active());
        EXPECT_GT(data_.Q_Pedidos.recordCount(), 0u) << c.kind;
    }
}

TEST_F(OrderQueryDataTest, ParametersComeFromTheFilterByName) {
    filter_.kind = "E";
    filter_.client = 0;
    data_.reload();
    for (db::Query* q : {&data_.Q_Pedidos, &data_.Q_ItemPedido}) {
        EXPECT_EQ(q->paramByName("CODIGO_EMPRESA").value(), core::Variant(1.0));
        EXPECT_EQ(q->paramByName("CODIGO_EMPRESA").type(), db::ParamType::Float);
        EXPECT_EQ(q->paramByName("CODIGO_CLIENTE").value(), core::Variant(0.0));
        EXPECT_EQ(q->paramByName("DATA_INI").value(), core::Variant(filter_.from));
        EXPECT_EQ(q->paramByName("DATA_FIM").value(), core::Variant(filter_.to));
    }
}

TEST_F(OrderQueryDataTest, LinesBelongToListedOrders) {
    filter_.kind = "E";
    data_.reload();
    std::set<double> orders;
    for (data_.Q_Pedidos.first(); !data_.Q_Pedidos.eof(); data_.Q_Pedidos.next()) {
        orders.insert(data_.Q_Pedidos.fieldByName("SEQUENCIAL_PEDIDO").asFloat());
    }
    ASSERT_GT(data_.Q_ItemPedido.recordCount(), 0u);
    for (data_.Q_ItemPedido.first(); !data_.Q_ItemPedido.eof(); data_.Q_ItemPedido.next()) {
        EXPECT_TRUE(orders.count(data_.Q_ItemPedido.fieldByName("SEQUENCIAL_PEDIDO").asFloat()));
    }
}

TEST_F(OrderQueryDataTest, DisplayFormatsAfterOpen) {
    data_.reload();
    EXPECT_EQ(data_.Q_Pedidos.fieldByName("VALOR_TOTAL").displayFormat(), ",0.00");
    EXPECT_EQ(data_.Q_Pedidos.fieldByName("PESO_TOTAL").displayFormat(), ",0.000");
    EXPECT_EQ(data_.Q_Pedidos.fieldByName("TOTAL_DESCONTO").displayFormat(), "");
    EXPECT_EQ(data_.Q_ItemPedido.fieldByName("VALOR_UNITARIO").displayFormat(), ",0.00");
    EXPECT_EQ(data_.Q_ItemPedido.fieldByName("VALOR_TOTAL").displayFormat(), ",0.00");
    EXPECT_EQ(data_.Q_ItemPedido.fieldByName("QUANTIDADE").displayFormat(), ",0.000");
    EXPECT_EQ(data_.Q_ItemPedido.fieldByName("QUANTIDADE_ORIGINAL").displayFormat(), ",0.000");
}

TEST_F(OrderQueryDataTest, NoCompanyFailsSayingSoAndListsStayClosed) {
    data_.reload();
    filter_.company = core::Variant();
    EXPECT_THAT([&] { data_.reload(); },
                ::testing::ThrowsMessage<core::Error>(
                    ::testing::StrEq("Nenhuma empresa escolhida: escolha uma empresa na lista.")));
    EXPECT_FALSE(data_.Q_Pedidos.active());
    EXPECT_FALSE(data_.Q_ItemPedido.active());
}

TEST_F(OrderQueryDataTest, AFirstDayAfterTheLastGivesTwoEmptyLists) {
    filter_.from = DateTime::fromDate(2026, 11, 30);
    filter_.to = DateTime::fromDate(2026, 11, 1);
    for (const char* kind : {"E", "F"}) {
        filter_.kind = kind;
        data_.reload();
        EXPECT_TRUE(data_.Q_Pedidos.isEmpty());
        EXPECT_TRUE(data_.Q_ItemPedido.isEmpty());
    }
}

TEST_F(OrderQueryDataTest, ADatabaseErrorInTheOrderListLeavesTheLineListUnopened) {
    module_.Database1.close();
    module_.Database1.setParams(
        db::ParamList({"SERVER NAME=/nonexistent-folder", "USER NAME=DEMO"}));
    EXPECT_THROW(data_.reload(), db::DatabaseError);
    EXPECT_FALSE(data_.Q_Pedidos.active());
    EXPECT_FALSE(data_.Q_ItemPedido.active());
}

TEST_F(OrderQueryDataTest, CompanyListOfTheUser) {
    data_.openCompanies();
    EXPECT_EQ(data_.Q_Empresa.recordCount(), 4u);
    data_.Q_Empresa.first();
    EXPECT_EQ(data_.Q_Empresa.fieldByName("RAZAO_SOCIAL").asString().rfind("( 01) ", 0), 0u);
}

}  // namespace
