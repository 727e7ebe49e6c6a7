#include "orders/xls_export_file.h"

#include <gtest/gtest.h>

namespace {

using grid::SheetFormat;

struct NameCase {
    const char* chosen;
    const char* written;  // nullptr: refused
    SheetFormat format = SheetFormat::Xls;
};

class XlsExportFileTest : public testing::TestWithParam<NameCase> {};

// Either extension, in any case, gives its own format, the extension in lower case; anything
// else is refused.
TEST_P(XlsExportFileTest, GivesTheFileAndFormatOrRefuses) {
    const NameCase& c = GetParam();
    const auto written = xlsExportFile(c.chosen);
    if (c.written) {
        ASSERT_TRUE(written) << c.chosen;
        EXPECT_EQ(written->path, c.written);
        EXPECT_EQ(written->format, c.format) << c.chosen;
    } else {
        EXPECT_FALSE(written) << c.chosen << " gave " << written->path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, XlsExportFileTest,
    testing::Values(
        NameCase{"exportacoes/pedidos.xls", "exportacoes/pedidos.xls"},
        NameCase{"exportacoes/pedidos.xlsx", "exportacoes/pedidos.xlsx", SheetFormat::Xlsx},
        NameCase{"exportacoes/Pedidos.XLSX", "exportacoes/Pedidos.xlsx", SheetFormat::Xlsx},
        NameCase{"exportacoes/pedidos.XlS", "exportacoes/pedidos.xls"},
        NameCase{"exportacoes/nov.2026.xlsx", "exportacoes/nov.2026.xlsx", SheetFormat::Xlsx},
        NameCase{"exportacoes/.xlsx", "exportacoes/.xlsx", SheetFormat::Xlsx},
        NameCase{".XLS", ".xls"}, NameCase{"pedidos.xls.txt", nullptr},
        NameCase{"exportacoes/pedidos.csv", nullptr}, NameCase{"exportacoes/pedidos", nullptr},
        NameCase{"exportacoes/pedidos.xlsm", nullptr},
        NameCase{"exportacoes/v1.xls/pedidos", nullptr}));

}  // namespace
