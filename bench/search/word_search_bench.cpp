// The word-search dialog's search, timed from Enter in the search text to the rows painted in
// the grid, over the clients of the large demo database and over 100,000 generated clients.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "erpdb/brazilian_names.h"
#include "erpdb/demo_database.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "search/db_grid.h"
#include "search/pesquisa_global5.h"

namespace {

namespace fs = std::filesystem;

const std::string kClientLookup =
    "SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\" "
    "FROM VORTA_FIN.CLIENTE C";

// The large demo database, built on first use and kept in the temporary folder for later runs.
fs::path largeDemoFolder() {
    const fs::path path = fs::temp_directory_path() / "erp_large_demo_seed1";
    if (!fs::exists(path / "VORTA_VEN.db")) {
        fs::remove_all(path);
        erpdb::createDemoDatabase(path, erpdb::DemoSize::Large, 1);
    }
    return path;
}

std::unique_ptr<db::Database> connect(const std::string& name, const std::string& driver,
                                      const fs::path& folder) {
    auto database = std::make_unique<db::Database>(name);
    database->setDriverName(driver);
    database->setParams(
        db::ParamList::fromText("SERVER NAME=" + folder.string() + "\r\nUSER NAME=DEMO"));
    database->open();
    return database;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

// A small demo database whose client table holds `count` generated clients instead.
fs::path generatedClientsFolder(int count) {
    const fs::path path =
        fs::temp_directory_path() / ("erp_search_clients_" + std::to_string(count));
    if (fs::exists(path / "VORTA_FIN.db")) {
        return path;
    }
    fs::remove_all(path);
    erpdb::createDemoDatabase(path, erpdb::DemoSize::Small, 3);
    auto plain = connect("search_bench_fill", "SQLITE", path);
    db::Query statement("search_bench_fill");
    statement.setSql("DELETE FROM VORTA_FIN.CLIENTE");
    statement.execSql();
    const auto& firms = erpdb::firmWords();
    const auto& surnames = erpdb::surnames();
    constexpr int kChunk = 1000;
    for (int first = 0; first < count; first += kChunk) {
        std::string sql = "INSERT INTO VORTA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES ";
        for (int i = first; i < std::min(count, first + kChunk); ++i) {
            const std::string name = std::string(firms[static_cast<size_t>(i) % firms.size()]) +
                                     " " + surnames[static_cast<size_t>(i / 7) % surnames.size()] +
                                     " " + surnames[static_cast<size_t>(i / 3) % surnames.size()] +
                                     " Ltda";
            sql += (i > first ? ", (" : "(") + std::to_string(i + 1) + ", " + quoted(name) + ")";
        }
        statement.setSql(sql);
        statement.execSql();
    }
    return path;
}

// Types the word, presses Enter in the search text and lets the grid paint the rows it shows.
void searchFromEnter(benchmark::State& state, search::TF_PesquisaGlobal5& dialog, int op,
                     const QString& word) {
    dialog.ComboBox2->setCurrentIndex(op);
    dialog.Word_Search->setText(word);
    size_t rows = 0;
    for (auto _ : state) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(dialog.Word_Search, &enter);
        dialog.DBGrid1->viewport()->repaint();
        rows = static_cast<size_t>(dialog.DBGrid1->model()->rowCount());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

enum class Clients { LargeDemo, Generated };

// "Data_Base" on the folder of `clients`; the previous one goes when the clients change.
void useClients(Clients clients) {
    static std::unique_ptr<db::Database> database;
    static std::optional<Clients> current;
    if (current == clients) {
        return;
    }
    database.reset();
    const fs::path folder =
        clients == Clients::LargeDemo ? largeDemoFolder() : generatedClientsFolder(100000);
    database = connect("Data_Base", "ORACLE", folder);
    current = clients;
}

// The order query's client lookup on screen; the searches run while it is shown.
void BM_WordSearch(benchmark::State& state, Clients clients, int op, QString word) {
    useClients(clients);
    auto* dialog = ui::Application::instance().createForm<search::TF_PesquisaGlobal5>();
    ui::Application::instance().setOnModalShown([&](ui::Form&) {
        ui::Application::instance().setOnModalShown(nullptr);
        searchFromEnter(state, *dialog, op, word);
        dialog->B_CancelaClick();
    });
    dialog->Open(kClientLookup, 1, 2, 1, search::pgWordSearch, "");
    ui::Application::instance().destroy(dialog);
}

// The floor under the dialog: the statement its prefix search runs, opened with every row read,
// without the dialog and its grid.
void BM_WordSearchStatement(benchmark::State& state, Clients clients, std::string pattern) {
    useClients(clients);
    db::Query query("Data_Base");
    query.setSql("SELECT * FROM (\n" + kClientLookup + "\n)\nWHERE UPPER(\"Razão Social\") LIKE '" +
                 pattern + "'");
    for (auto _ : state) {
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
}

BENCHMARK_CAPTURE(BM_WordSearchStatement, generated_100000_prefix_padaria, Clients::Generated,
                  "PADARIA%")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordSearchStatement, generated_100000_prefix_nobody, Clients::Generated,
                  "ZZZZ%")
    ->Unit(benchmark::kMillisecond);

// Operators in the dialog's list: 0 Iniciado, 2 Contendo.
BENCHMARK_CAPTURE(BM_WordSearch, large_demo_20000_Iniciado_padaria, Clients::LargeDemo, 0,
                  QStringLiteral("padaria"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordSearch, large_demo_20000_Contendo_oliveira, Clients::LargeDemo, 2,
                  QStringLiteral("oliveira"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordSearch, large_demo_20000_Iniciado_nobody, Clients::LargeDemo, 0,
                  QStringLiteral("zzzz"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordSearch, generated_100000_Iniciado_padaria, Clients::Generated, 0,
                  QStringLiteral("padaria"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordSearch, generated_100000_Contendo_oliveira, Clients::Generated, 2,
                  QStringLiteral("oliveira"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordSearch, generated_100000_Iniciado_nobody, Clients::Generated, 0,
                  QStringLiteral("zzzz"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
