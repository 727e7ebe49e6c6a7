#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/soap/deserializer.h"
#include "platform/soap/envelope.h"
#include "platform/soap/scalar_kinds.h"
#include "platform/soap/xml_parser.h"
#include "services/WSCargas.h"
#include "services/bindings.h"

namespace {

using services::WSCargas::CargaIntegracao2;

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

// Assigns every property of `object`: scalars and enumerations a value, objects a new object
// filled the same way down to `depth` levels, arrays one such item.
void fill(soap::Remotable& object, int depth);

void fillArray(const soap::TypeRef& item, soap::ArrayField& array, int depth) {
    switch (item.kind) {
        case soap::Kind::Object: {
            auto created = item.classInfo().create();
            if (depth > 0)
                fill(*created, depth - 1);
            static_cast<soap::ObjectArrayField&>(array).append(std::move(created));
            return;
        }
        case soap::Kind::Enum:
            static_cast<soap::EnumArrayField&>(array).appendIndex(1);
            return;
        case soap::Kind::String:
            static_cast<soap::ScalarArray<std::string>&>(array).add("item");
            return;
        case soap::Kind::Int:
            static_cast<soap::ScalarArray<std::int32_t>&>(array).add(7);
            return;
        default:
            array.markAssigned();
            return;
    }
}

template <class T>
T sampleValue() {
    if constexpr (std::is_same_v<T, std::string>)
        return "Texto de exemplo";
    else if constexpr (std::is_same_v<T, bool>)
        return true;
    else if constexpr (std::is_arithmetic_v<T>)
        return T(42);
    else if constexpr (std::is_same_v<T, soap::Decimal>)
        return soap::Decimal::fromDouble(1234.56);
    else if constexpr (std::is_same_v<T, soap::XsDateTime>)
        return *soap::XsDateTime::parse("2026-12-15T10:30:00");
    else if constexpr (std::is_same_v<T, core::Variant>)
        return core::Variant("v");
    else
        return T{};
}

void fill(soap::Remotable& object, int depth) {
    const soap::FieldList fields = object.publishedFields();
    const soap::ClassLayout& layout = soap::typeRegistry().layout(object.classInfo());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const soap::FieldInfo* info = layout.fields[i].info;
        soap::FieldBase& field = *fields[i];
        switch (info->type.kind) {
            case soap::Kind::Enum:
                static_cast<soap::EnumField&>(field).setIndex(1);
                break;
            case soap::Kind::Object: {
                auto created = info->type.classInfo().create();
                if (depth > 0)
                    fill(*created, depth - 1);
                static_cast<soap::ObjectField&>(field).reset(std::move(created));
                break;
            }
            case soap::Kind::Array:
                fillArray(info->type.arrayInfo().item, static_cast<soap::ArrayField&>(field),
                          depth);
                break;
            default:
                soap::visitScalarKind(info->type.kind, [&]<class T>(std::type_identity<T>) {
                    static_cast<soap::Value<T>&>(field).set(sampleValue<T>());
                });
        }
    }
}

// Serializes a fully assigned CargaIntegracao2 as the AdicionarCarga request and reads the
// cargaIntegracao element back into a new CargaIntegracao2. Argument 0: every property of the
// load assigned, nested objects present but empty, arrays with one empty item; argument 1: the
// nested objects and items filled the same way in turn.
void BM_CargaIntegracao2RoundTrip(benchmark::State& state) {
    services::ensureBindingsRegistered();
    const soap::InterfaceEntry& cargas = soap::requireInterface("WSCargas", "ICargas");
    const soap::OperationInfo& op = *cargas.findOperation("AdicionarCarga");
    const soap::TypeRegistry& types = soap::typeRegistry();
    CargaIntegracao2 carga;
    fill(carga, static_cast<int>(state.range(0)));
    const soap::ElementSpec spec = soap::paramSpec(cargas, op, op.params[0], types);
    soap::XmlParser parser;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const soap::ValueRef arg{&carga, true};
        const std::string envelope = soap::buildRequestEnvelope(cargas, op, {&arg, 1}, types);
        const soap::XmlDocPtr doc = parser.parse(envelope, {});
        const xmlNode* body = xmlDocGetRootElement(doc.get())->children;
        const xmlNode* param = body->children->children;
        soap::Object<CargaIntegracao2> back;
        soap::Deserializer(types).readElement(spec, param, back);
        if (!back->NumeroCarga.assigned())
            throw std::runtime_error("round trip lost data");
        bytes = envelope.size();
        benchmark::DoNotOptimize(back);
    }
    state.counters["envelope_bytes"] = static_cast<double>(bytes);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CargaIntegracao2RoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
