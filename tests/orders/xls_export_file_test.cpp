#include "orders/xls_export_file.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* chosen;
    const char* written;  // nullptr: refused
};

class XlsExportFileTest : public testing::TestWithParam<NameCase> {};

// Either extension, in any case, gives the binary format's; anything else is refused.
TEST_P(XlsExportFileTest, GivesTheXlsNameOrRefuses) {
    const NameCase& c = GetParam();
    const auto written = xlsExportFile(c.chosen);
    if (c.written) {
        ASSERT_TRUE(written) << c.chosen;
        EXPECT_EQ(*written, c.written);
    } else {
        EXPECT_FALSE(written) << c.chosen << " gave " << *written;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, XlsExportFileTest,
    testing::Values(NameCase{"exportacoes/pedidos.xls", "exportacoes/pedidos.xls"},
                    NameCase{"exportacoes/pedidos.xlsx", "exportacoes/pedidos.xls"},
                    NameCase{"exportacoes/Pedidos.XLSX", "exportacoes/Pedidos.xls"},
                    NameCase{"exportacoes/pedidos.XlS", "exportacoes/pedidos.xls"},
                    NameCase{"exportacoes/nov.2026.xlsx", "exportacoes/nov.2026.xls"},
                    NameCase{"exportacoes/.xlsx", "exportacoes/.xls"}, NameCase{".XLS", ".xls"},
                    NameCase{"pedidos.xls.txt", nullptr},
                    NameCase{"exportacoes/pedidos.csv", nullptr},
                    NameCase{"exportacoes/pedidos", nullptr},
                    NameCase{"exportacoes/pedidos.xlsm", nullptr},
                    NameCase{"exportacoes/v1.xls/pedidos", nullptr}));

}  // namespace
