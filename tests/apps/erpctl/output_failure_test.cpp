// erpctl writing to a standard output that fails: /dev/full, and a file that may grow only so
// far, as a disk that fills part-way through a listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/apps/erpctl/erpctl_process.h"
#include "tests/apps/erpctl/order_reference.h"
#include "tests/platform/core/scratch_folder.h"

namespace erpctl_test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ordersAs(const std::string& format, bool lines = false) {
    return withOptions(OrderRequest().arguments(), lines, format);
}

struct OutputCase {
    const char* name;
    std::vector<std::string> args;
};

std::vector<OutputCase> outputCases() {
    return {
        {"orders csv", ordersAs("csv")},
        {"orders json", ordersAs("json")},
        {"order lines table", ordersAs("table", true)},
        {"sql",
         {"sql", "--db", erpdb_test::smallDemoFolder().string(), "--user", "DEMO",
          "select 1 x from dual"}},
        {"soap list", {"soap", "list"}},
        {"help", {"--help"}},
        {"a command's help", {"orders", "--help"}},
    };
}

TEST(OutputFailureTest, AFullDeviceEndsEveryCommandWithAnErrorThatSaysSo) {
    for (const OutputCase& c : outputCases()) {
        SCOPED_TRACE(c.name);
        const ErpctlRun ok = runErpctl(c.args);
        ASSERT_EQ(ok.exitCode, 0) << ok.err;
        ASSERT_FALSE(ok.out.empty());

        const ErpctlRun full = runErpctlWritingTo(c.args, {"/dev/full", std::nullopt});
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_NE(full.err.find("erpctl " + c.args[0] +
                                ": cannot write the output: No space "
                                "left on device\n"),
                  std::string::npos)
            << full.err;
    }
}

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows far beyond what the output keeps in memory, into a file that may hold half of them, as a
// disk that fills: the file keeps what fitted, the run fails. The limit leaves room for the
// engine's own shared-memory file of the folder.
TEST(OutputFailureTest, AListingCutShortByAFullDiskIsAnErrorNotASuccess) {
    const std::vector<std::string> args = {
        "sql",
        "--db",
        erpdb_test::smallDemoFolder().string(),
        "--user",
        "DEMO",
        "select a.numero_pedido, b.numero_pedido, rpad('x', 200, 'x') t "
        "from vorta_ven.pedido a, vorta_ven.pedido b"};
    const ErpctlRun whole = runErpctl(args);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_GT(whole.out.size(), 512u * 1024) << "too few rows to fill the output's buffer";
    const off_t limit = static_cast<off_t>(whole.out.size() / 2);

    const core::test::ScratchFolder folder("erpctl-output");
    const fs::path file = folder / "output.csv";
    const ErpctlRun cut = runErpctlWritingTo(args, {file.string(), limit});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("erpctl sql: cannot write the output: File too large\n"),
              std::string::npos)
        << cut.err;
    const std::string kept = contentsOf(file);
    EXPECT_LE(kept.size(), static_cast<size_t>(limit));
    EXPECT_GT(kept.size(), 0u);
    EXPECT_EQ(kept, whole.out.substr(0, kept.size()));
}

}  // namespace
}  // namespace erpctl_test
