// The round trip of services_bench.cpp through gSOAP's own bindings, generated at build time
// from the WSDL that contract_schema writes from the cargo service's description: the same load,
// with the same values, written as the same AdicionarCarga request and read back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "ICargasBinding.nsmap"
#include "carga_requests.h"
#include "soapH.h"

namespace {

// gSOAP writes to and reads from these through its transport callbacks.
struct Buffers {
    std::string written;
    std::string_view toRead;
};

int appendSent(soap* context, const char* data, std::size_t size) {
    static_cast<Buffers*>(context->user)->written.append(data, size);
    return SOAP_OK;
}

std::size_t readReceived(soap* context, char* data, std::size_t size) {
    std::string_view& pending = static_cast<Buffers*>(context->user)->toRead;
    const std::size_t count = std::min(size, pending.size());
    std::memcpy(data, pending.data(), count);
    pending.remove_prefix(count);
    return count;
}

// A gSOAP context on Buffers; the objects it reads live until the context ends.
class Context {
  public:
    Context() : soap_(soap_new1(SOAP_C_UTFSTRING)) {
        if (soap_ == nullptr)
            throw std::bad_alloc();
        soap_set_namespaces(soap_, namespaces);
        soap_->user = &buffers_;
        soap_->fsend = appendSent;
        soap_->frecv = readReceived;
    }
    ~Context() {
        soap_destroy(soap_);
        soap_end(soap_);
        soap_free(soap_);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The request envelope of a client call, as the generated stub writes it.
    const std::string& write(_tns__AdicionarCarga& request) {
        buffers_.written.clear();
        __tns__AdicionarCarga wrapper;
        wrapper.tns__AdicionarCarga = &request;
        soap_begin(soap_);
        soap_serializeheader(soap_);
        soap_serialize___tns__AdicionarCarga(soap_, &wrapper);
        if (soap_begin_send(soap_) || soap_envelope_begin_out(soap_) || soap_putheader(soap_) ||
            soap_body_begin_out(soap_) ||
            soap_put___tns__AdicionarCarga(soap_, &wrapper, "-tns:AdicionarCarga", "") ||
            soap_body_end_out(soap_) || soap_envelope_end_out(soap_) || soap_end_send(soap_)) {
            fail("writing");
        }
        return buffers_.written;
    }

    // Reads a request envelope as the generated service skeleton would; the request lives until
    // the next read.
    _tns__AdicionarCarga& read(std::string_view envelope) {
        soap_destroy(soap_);
        soap_end(soap_);
        buffers_.toRead = envelope;
        request_.soap_default(soap_);
        if (soap_begin_recv(soap_) || soap_envelope_begin_in(soap_) || soap_recv_header(soap_) ||
            soap_body_begin_in(soap_) ||
            soap_get__tns__AdicionarCarga(soap_, &request_, "tns:AdicionarCarga", nullptr) ==
                nullptr ||
            soap_body_end_in(soap_) || soap_envelope_end_in(soap_) || soap_end_recv(soap_)) {
            fail("reading");
        }
        if (request_.cargaIntegracao == nullptr)
            throw std::runtime_error("gSOAP read no load");
        return request_;
    }

  private:
    [[noreturn]] void fail(const char* what) {
        const char** details = soap_faultdetail(soap_);
        const char* detail = details != nullptr ? *details : nullptr;
        throw std::runtime_error(
            std::string("gSOAP failed ") + what + ": " + std::to_string(soap_->error) + " " +
            (soap_fault_string(soap_) ? soap_fault_string(soap_) : "") + (detail ? detail : ""));
    }

    soap* soap_;
    Buffers buffers_;
    _tns__AdicionarCarga request_;
};

// The same arguments as BM_CargaIntegracao2RoundTrip. gSOAP's objects get their values by
// reading our request; the setup checks that what gSOAP then writes reads back, in our
// bindings, into the very request we wrote, so that both sides carry the same values.
void BM_GsoapCargaIntegracao2RoundTrip(benchmark::State& state) {
    const std::string ours = sampleAdicionarCargaRequest(static_cast<int>(state.range(0)));
    Context source;
    _tns__AdicionarCarga& request = source.read(ours);
    Context loop;
    if (rewrittenAdicionarCargaRequest(loop.write(request)) != ours)
        throw std::runtime_error("gSOAP's request does not carry the same values as ours");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string& envelope = loop.write(request);
        const _tns__AdicionarCarga& back = loop.read(envelope);
        bytes = envelope.size();
        benchmark::DoNotOptimize(back.cargaIntegracao);
    }
    state.counters["envelope_bytes"] = static_cast<double>(bytes);
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GsoapCargaIntegracao2RoundTrip)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
