#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "carga_sample.h"
#include "platform/soap/errors.h"
#include "platform/soap/xml_parser.h"
#include "platform/soap/xml_stream.h"
#include "services/bindings.h"

namespace {

// Loads a copy of the library in a fresh child process and returns the seconds dlopen took
// there; the "Registered" copy registers every binding module while it loads, the "Bare" one
// carries the same code and registers nothing. A child per load: a library once loaded in a
// process is not loaded again.
double timeLoadInChild(const char* path, std::size_t expectedInterfaces) {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto count =
            handle ? reinterpret_cast<std::size_t (*)()>(dlsym(handle, "probeInterfaceCount"))
                   : nullptr;
        if (count == nullptr || count() != expectedInterfaces)
            seconds = -1;
        const ssize_t written = write(fds[1], &seconds, sizeof seconds);
        _exit(written == sizeof seconds ? 0 : 1);
    }
    close(fds[1]);
    double seconds = -1;
    const ssize_t got = read(fds[0], &seconds, sizeof seconds);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof seconds || seconds < 0)
        throw std::runtime_error("loading the library failed");
    return seconds;
}

void BM_LoadLibrary(benchmark::State& state, const char* path, std::size_t expectedInterfaces) {
    for (auto _ : state)
        state.SetIterationTime(timeLoadInChild(path, expectedInterfaces));
}
// The sixteen registered interfaces of the fourteen binding modules.
constexpr std::size_t kRegisteredInterfaces = 16;
BENCHMARK_CAPTURE(BM_LoadLibrary, WithRegistrations, BINDINGS_LOADED_PATH, kRegisteredInterfaces)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLibrary, WithoutRegistrations, BINDINGS_BARE_PATH, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Serializes a fully assigned CargaIntegracao2 as the AdicionarCarga request and reads the
// cargaIntegracao element back into a new CargaIntegracao2. Argument 0: every property of the
// load assigned, nested objects present but empty, arrays with one empty item; argument 1: the
// nested objects and items filled the same way in turn.
void BM_CargaIntegracao2RoundTrip(benchmark::State& state) {
    services::ensureBindingsRegistered();
    CargaIntegracao2 carga;
    fillEveryProperty(carga, static_cast<int>(state.range(0)));
    soap::XmlStream stream;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string envelope = adicionarCargaRequest(carga);
        const auto back = readAdicionarCargaRequest(envelope, stream);
        if (!back->NumeroCarga.assigned())
            throw std::runtime_error("round trip lost data");
        bytes = envelope.size();
        benchmark::DoNotOptimize(back);
    }
    state.counters["envelope_bytes"] = static_cast<double>(bytes);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CargaIntegracao2RoundTrip)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// An answer nested a million elements deep (7 MB), refused at the readers' depth bound: the time
// it takes from the text to the error, read into a document (SOAP-encoded answers) and as a
// stream (literal ones).
std::string millionDeepAnswer() {
    constexpr std::size_t kDepth = 1'000'000;
    std::string answer =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<s:Body>";
    answer.reserve(answer.size() + kDepth * 7 + 64);
    for (std::size_t i = 0; i < kDepth; ++i)
        answer += "<n>";
    for (std::size_t i = 0; i < kDepth; ++i)
        answer += "</n>";
    answer += "</s:Body></s:Envelope>";
    return answer;
}

void readIntoDocument(std::string_view answer) {
    static soap::XmlParser parser;
    parser.parse(answer, {});
}

void readAsStream(std::string_view answer) {
    static soap::XmlStream stream;
    stream.open(answer, {});
    stream.finish();
}

void BM_MillionDeepAnswerRefused(benchmark::State& state, void (*read)(std::string_view)) {
    const std::string answer = millionDeepAnswer();
    for (auto _ : state) {
        try {
            read(answer);
            throw std::runtime_error("the deep answer was read");
        } catch (const soap::ResponseError&) {
        }
    }
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK_CAPTURE(BM_MillionDeepAnswerRefused, Document, readIntoDocument)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MillionDeepAnswerRefused, Stream, readAsStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
