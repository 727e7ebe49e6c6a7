/*
 * Simulates the users of the order query for `erpctl load`: each session builds its own data
 * module, connects as a demo user chosen by its number, then loops until its end time or a stop
 * signal. Each loop waits a random think time, rolls a die to pick one of four actions, and times
 * it. `measure` turns each action into one line for the sink: a duration on success, or one line
 * of error text. The sessions read the span of order dates and the client count that demoSpanOf
 * finds before they start. `filter_` is shared with `data_`, which reads it on each reload.
 */
#include "apps/erpctl/load_session.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "apps/erpctl/library_settings_for.h"
#include "erpdb/demo_reference_data.h"
#include "erpdb/order_traffic.h"
#include "framework/shared_routines.h"
#include "host/data_module.h"
#include "orders/client_search_statement.h"
#include "orders/order_query_data.h"
#include "platform/core/errors.h"

namespace {

// An error's text stays within what one write to a pipe delivers whole.
constexpr size_t kLongestErrorText = 1000;

// The filter each orders-month action rewrites just before it reloads `data_`, which reads these
// fields through the overrides.
struct RandomFilter : OrderFilter {
    double company = 1;
    core::DateTime from;
    core::DateTime to;
    std::string kind = "F";

    core::Variant companyKey() const override { return company; }
    // Always 0, the same value the orders command passes when no --client is given.
    double clientCode() const override { return 0; }
    core::DateTime firstDay() const override { return from; }
    core::DateTime lastDay() const override { return to; }
    std::string periodKind() const override { return kind; }
};

// Built once on first call; wordSearch picks one of these words with equal chance.
const std::vector<const char*>& searchWords() {
    static const std::vector<const char*> words = {"PADARIA", "MERCADO", "COMERCIO", "SILVA",
                                                   "SANTOS",  "LTDA",    "EMPORIO",  "DISTRIB"};
    return words;
}

class Session {
  public:
    // Example: seed 7, session 3 seeds the generator with 7003, so a run can be repeated and no
    // two sessions below 1000 share a sequence. With 5 demo users, session 7 connects as users[2].
    Session(const LoadOptions& options, const LibrarySettings& settings, const DemoSpan& span,
            int number, const MeasurementSink& record)
        : module_(settings),
          span_(span),
          think_(options.think),
          random_(options.seed * 1000 + number),
          record_(record) {
        const std::vector<std::string>& users = erpdb::demoUsers();
        module_.Database1.setParams(
            hostParamsFor(options.database, users[number % users.size()], 1, settings));
    }

    void run(LoadClock::time_point end, const SessionStop& stop) {
        measure("connect", [&] { module_.Database1.open(); });
        // The loop ends when waitUntil reports a stop, or once the pause, capped at `end`, has run
        // out the time.
        while (!stop.waitUntil(nextAction(end)) && LoadClock::now() < end) {
            // 0–49 orders of a month (50%), 50–64 companies (15%), 65–84 client lookup (20%),
            // 85–99 word search (15%).
            const int dice = std::uniform_int_distribution<int>(0, 99)(random_);
            if (dice < 50) {
                measure("orders-month", [&] { ordersOfAMonth(); });
            } else if (dice < 65) {
                measure("companies", [&] { data_.openCompanies(); });
            } else if (dice < 85) {
                measure("client-lookup", [&] { clientLookup(); });
            } else {
                measure("word-search", [&] { wordSearch(); });
            }
        }
    }

  private:
    // A person reads what the screen shows before the next action; pauses drawn from an
    // exponential distribution keep the sessions from acting in step.
    LoadClock::time_point nextAction(LoadClock::time_point end) {
        const auto now = LoadClock::now();
        // A think time of zero or less means no pause between actions.
        if (think_ <= 0)
            return now;
        // The rate 1/think_ gives a mean pause of think_ seconds; a think time of 2 averages 2 s,
        // and a long draw is cut off at `end`.
        const double seconds = std::exponential_distribution<double>(1 / think_)(random_);
        return std::min(now + std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6)),
                        end);
    }

    template <class Action>
    void measure(const char* kind, Action action) {
        const auto start = LoadClock::now();
        try {
            action();
        } catch (const std::exception& e) {
            std::string text = std::string(e.what()).substr(0, kLongestErrorText);
            // Newlines become spaces so that each measurement stays one line for the sink.
            std::replace(text.begin(), text.end(), '\n', ' ');
            record_(std::string("error ") + kind + " " + text + "\n");
            return;
        }
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(LoadClock::now() - start);
        record_(std::string(kind) + " " + std::to_string(micros.count()) + "\n");
    }

    void ordersOfAMonth() {
        // Leaves room for a 30-day window: first day 1000 and last 1400 give starts from 1000 to
        // 1369. When the dates are under 30 days apart, span is 0 and the window starts on the
        // first day.
        const double span = std::max(0.0, span_.last.days() - span_.first.days() - 30);
        const double start = span_.first.days() +
                             std::floor(std::uniform_real_distribution<double>(0, span)(random_));
        filter_.company = std::uniform_int_distribution<int>(1, 2)(random_);
        // Picks the invoicing (F) or emission (E) date with equal chance, and company 1 or 2.
        filter_.kind = std::uniform_int_distribution<int>(0, 1)(random_) ? "E" : "F";
        filter_.from = core::DateTime(start);
        filter_.to = core::DateTime(start + 30);
        data_.reload();
    }

    void clientLookup() {
        // Draws a client code from 1 to the highest code demoSpanOf found.
        const int client = std::uniform_int_distribution<int>(1, span_.clients)(random_);
        BuscaValorCampo("VORTA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                        std::int64_t{client});
    }

    void wordSearch() {
        const auto& words = searchWords();
        const char* word =
            words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random_)];
        // Half the searches look for names starting with the word, half for names containing it.
        const bool prefix = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
        db::Query query("Data_Base");
        query.setSql(clientSearchStatement("Razão Social", word, search::CaseMode::Maiusculas,
                                           prefix ? "Iniciado" : "Contendo", "Razão Social"));
        query.open();
    }

    TDataModule_Library module_;
    DemoSpan span_;
    double think_;
    std::mt19937_64 random_;
    // Held by reference, so the caller's sink must outlive the session.
    const MeasurementSink& record_;
    RandomFilter filter_;
    // Declared after `filter_`, so the filter exists before `data_` is built around it.
    OrderQueryData data_{filter_};
};

}  // namespace

DemoSpan demoSpanOf(erpdb::OrderTrafficConnection& connection) {
    const auto date = [&](const std::string& sql) {
        // Only the first ten characters are parsed, as a YYYY-MM-DD date. A table with no orders
        // gives a text that does not parse, which becomes the error.
        const auto d = core::DateTime::parseSortable(connection.value(sql).substr(0, 10));
        if (!d)
            throw core::Error("The database holds no orders to read");
        return *d;
    };
    DemoSpan span{date("SELECT MIN(\"DATA_EMISSAO\") FROM \"VORTA_VEN\".\"PEDIDO\""),
                  date("SELECT MAX(\"DATA_EMISSAO\") FROM \"VORTA_VEN\".\"PEDIDO\""), 1};
    // The leading "0" turns an empty result into 0; "57" becomes "057", which reads as 57.
    span.clients = std::stoi(
        "0" + connection.value("SELECT MAX(\"CODIGO_CLIENTE\") FROM \"VORTA_VEN\".\"PEDIDO\""));
    return span;
}

void runSession(const LoadOptions& options, const LibrarySettings& settings, const DemoSpan& span,
                int number, LoadClock::time_point end, const SessionStop& stop,
                const MeasurementSink& record) {
    // The Session, and with it its module and connection, lives only for this call.
    Session(options, settings, span, number, record).run(end, stop);
}
