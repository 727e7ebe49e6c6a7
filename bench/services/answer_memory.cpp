// The memory it takes to read a large answer, literal and SOAP-encoded (values in place, and as
// multi-reference values): a child process writes an answer of about 61 MB, forgets what it
// wrote it from, and reads it as a call would. What the
// reading adds to the process at its peak, with the answer's own text, is reported against the
// answer's size; the benchmark's time is the reading's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

#include "carga_sample.h"
#include "platform/soap/envelope.h"
#include "platform/soap/http_rio.h"
#include "platform/soap/serializer.h"
#include "platform/soap/xml_writer.h"
#include "services/WSCargas.h"
#include "services/WS_MDE.h"
#include "services/bindings.h"

namespace {

// The target size of each answer in bytes. largeAnswer and ReferencedAnswer divide it by one
// item's size to get an item count, so the actual answers come out near this figure but not
// exactly on it.
constexpr std::size_t kAnswerBytes = 61'000'000;

// A figure of the process's status ("VmHWM", "VmRSS"), in bytes.
std::size_t statusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must directly follow the name, so a field does not match a longer field that
        // begins with the same letters. A line like "VmHWM:   2048 kB" gives stoul 2048, since it
        // skips the spaces and stops at " kB", which is then multiplied into 2,097,152 bytes.
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::stoul(line.substr(field.size() + 1)) * 1024;
    }
    // Throwing instead of returning zero keeps a missing figure from turning into a wrong
    // difference in measureReading.
    throw std::runtime_error("no " + std::string(field) + " in the process's status");
}

// Makes the peak resident size start again from the present one.
void resetPeak() {
    // Writing "5" to clear_refs is the Linux interface that sets VmHWM back to the current
    // resident size. Closing before the check forces the write out, so a refused write shows as a
    // failed stream.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    if (!clear)
        throw std::runtime_error("the peak resident size cannot be reset");
}

// Produces the text the service would send for `result`: Envelope, Body, and an
// <operation>Response wrapper around the serialized return value. A document-style interface gets
// literal encoding. Any other style gets SOAP encoding and an encodingStyle attribute on the
// wrapper.
std::string answerEnvelope(const soap::InterfaceEntry& iface, const soap::OperationInfo& op,
                           const void* result) {
    const bool encoded = !iface.isDocumentStyle();
    soap::XmlWriter writer;
    writer.bindFixedPrefix("SOAP-ENV", std::string(soap::kEnvelopeNamespace));
    writer.bindFixedPrefix("xsd", std::string(soap::kXsdNamespace));
    writer.bindFixedPrefix("xsi", std::string(soap::kXsiNamespace));
    writer.bindFixedPrefix("SOAP-ENC", std::string(soap::kEncodingNamespace));
    writer.startElement(soap::kEnvelopeNamespace, "Envelope");
    writer.declareNamespace(soap::kXsdNamespace);
    writer.declareNamespace(soap::kXsiNamespace);
    writer.startElement(soap::kEnvelopeNamespace, "Body");
    const std::string wrapper = std::string(op.name) + "Response";
    writer.startElement(iface.ns, wrapper);
    if (encoded)
        writer.attribute(soap::kEnvelopeNamespace, "encodingStyle", soap::kEncodingNamespace);
    std::string returnName;
    soap::Serializer(writer, soap::typeRegistry(),
                     encoded ? soap::Encoding::Soap : soap::Encoding::Literal)
        .writeElement(soap::returnSpec(iface, op, soap::typeRegistry(), returnName),
                      {result, true});
    // The three calls close the wrapper, Body and Envelope, in the reverse of the order they were
    // opened.
    writer.endElement();
    writer.endElement();
    writer.endElement();
    return writer.release();
}

// BuscarCarga's answer: loads filled one level deep, as many as make kAnswerBytes.
struct LiteralAnswer {
    using Result = services::WSCargas::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2;
    // Registry names that measureReading uses to look up the interface and operation whose answer
    // is read.
    static constexpr const char* kModule = "WSCargas";
    static constexpr const char* kInterface = "ICargas";
    static constexpr const char* kOperation = "BuscarCarga";
    using Holder = soap::Object<Result>;

    // Each load added to Objeto is filled with depth 1, so a load's nested objects get their own
    // properties assigned but go no deeper.
    static void fill(Result& result, std::size_t items) {
        for (std::size_t i = 0; i < items; ++i)
            fillEveryProperty(result.Objeto.add(), 1);
    }
    static const void* data(const Result& result) { return &result; }
    // Holder is an object holder here, so the reader's result is reached through get().
    // measureReading treats zero loads as a failed read.
    static std::size_t items(const Holder& holder) { return holder.get()->Objeto.size(); }
    static std::string text(const soap::InterfaceEntry& iface, const soap::OperationInfo& op);
};

// ConsultaNotasDestinadas's answer, RPC/encoded: invoices with every property assigned.
struct EncodedAnswer {
    using Result = services::WS_MDE::NFeStructArray;
    static constexpr const char* kModule = "WS_MDE";
    static constexpr const char* kInterface = "ISDM";
    static constexpr const char* kOperation = "ConsultaNotasDestinadas";
    using Holder = Result;

    // Depth 0 assigns every scalar of each invoice, while nested objects are created but left
    // empty.
    static void fill(Result& result, std::size_t items) {
        for (std::size_t i = 0; i < items; ++i)
            fillEveryProperty(result.add(), 0);
    }
    static const void* data(const Result& result) { return &result; }
    static std::size_t items(const Holder& holder) { return holder.size(); }
    static std::string text(const soap::InterfaceEntry& iface, const soap::OperationInfo& op);
};

// The answer our writer writes of a result that makes it about kAnswerBytes.
template <class Answer>
std::string largeAnswer(const soap::InterfaceEntry& iface, const soap::OperationInfo& op) {
    // One item's size first, then as many as make the answer.
    std::size_t itemBytes = 0;
    {
        // One item's size is the difference between an envelope with one item and one with none,
        // so the fixed envelope text cancels out. Example: 2,300 and 500 bytes give itemBytes
        // 1,800, and the answer then holds 61,000,000 / 1,800 = 33,888 items.
        typename Answer::Result one;
        Answer::fill(one, 1);
        typename Answer::Result none;
        itemBytes = answerEnvelope(iface, op, Answer::data(one)).size() -
                    answerEnvelope(iface, op, Answer::data(none)).size();
    }
    typename Answer::Result result;
    Answer::fill(result, kAnswerBytes / itemBytes);
    return answerEnvelope(iface, op, Answer::data(result));
}

// Both text functions forward to largeAnswer, so measureReading can call Answer::text the same way
// for each answer kind.
std::string LiteralAnswer::text(const soap::InterfaceEntry& iface, const soap::OperationInfo& op) {
    return largeAnswer<LiteralAnswer>(iface, op);
}

std::string EncodedAnswer::text(const soap::InterfaceEntry& iface, const soap::OperationInfo& op) {
    return largeAnswer<EncodedAnswer>(iface, op);
}

// ConsultaNotasDestinadas's answer as toolkits that write multi-reference values send it: the
// array and each invoice independent elements that the accessors refer to.
struct ReferencedAnswer : EncodedAnswer {
    // Builds the text by hand instead of through the serializer, so the interface and operation
    // arguments are not needed. Each invoice carries 11 string fields and 3 int fields.
    static std::string text(const soap::InterfaceEntry&, const soap::OperationInfo&) {
        std::string invoice;
        for (const char* field :
             {"chave", "situacao", "serie", "dtautorizacao", "dtemissao", "dtcancelamento",
              "docdestinatario", "nomedestinatario", "cnpj", "xmldestinatario", "email"}) {
            invoice += std::string("<") + field + " xsi:type=\"xsd:string\">Texto de exemplo</" +
                       field + ">";
        }
        for (const char* field : {"nnf", "codnf", "eventos"})
            invoice += std::string("<") + field + " xsi:type=\"xsd:int\">42</" + field + ">";
        // The 120 bytes allow for what each invoice adds beyond its fields: the <item href>
        // accessor in the array and the multiRef element around the invoice. The item count, and
        // so the total size, is only approximate.
        const std::size_t items = kAnswerBytes / (invoice.size() + 120);
        // The return accessor points with href="#a" to the array, which is a separate multiRef.
        // SOAP-ENC:root="0" marks the array and every invoice as not serialization roots.
        std::string answer =
            "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns2=\"urn:U_SDM\">"
            "<SOAP-ENV:Body><ns1:ConsultaNotasDestinadasResponse "
            "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
            "xmlns:ns1=\"urn:U_SDM-ISDM\"><return href=\"#a\"/>"
            "</ns1:ConsultaNotasDestinadasResponse><multiRef id=\"a\" SOAP-ENC:root=\"0\" "
            "xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"ns2:NFeStruct[" +
            std::to_string(items) + "]\">";
        // The array holds only accessors "#i0", "#i1" and so on. Every invoice comes after the
        // array closes, so the reader must resolve references to elements it has not reached yet.
        for (std::size_t i = 0; i < items; ++i)
            answer += "<item href=\"#i" + std::to_string(i) + "\"/>";
        answer += "</multiRef>";
        for (std::size_t i = 0; i < items; ++i) {
            answer += "<multiRef id=\"i" + std::to_string(i) +
                      "\" SOAP-ENC:root=\"0\" xsi:type=\"ns2:NFeStruct\">" + invoice +
                      "</multiRef>";
        }
        return answer + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }
};

// Copied byte for byte through a pipe from the child to the parent, so it holds only doubles. A
// negative seconds value means the child's measurement failed.
struct Measure {
    double seconds;
    double answerBytes;
    double peakBytes;  // what reading added at its peak, the answer's text included
};

// The order matters. malloc_trim hands heap freed while building the answer back to the system,
// resetPeak starts VmHWM from the present size, and only then is the baseline taken. The answer's
// size is added back because its text was already resident at the baseline. Example: a baseline
// including the 61 MB text and a peak 300 MB above it report 361 MB.
template <class Answer>
Measure measureReading() {
    services::ensureBindingsRegistered();
    const soap::InterfaceEntry& iface = soap::requireInterface(Answer::kModule, Answer::kInterface);
    const soap::OperationInfo& op = *iface.findOperation(Answer::kOperation);
    const std::string answer = Answer::text(iface, op);
    malloc_trim(0);
    resetPeak();
    const std::size_t before = statusBytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    // The holder is built inside the timed span, so its construction counts toward the reading's
    // time.
    typename Answer::Holder holder;
    soap::readResponseEnvelope(iface, op, answer, {}, 200, &holder, {}, soap::typeRegistry());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t peak = statusBytes("VmHWM");
    // An empty result throws instead of reporting a small, misleading peak.
    if (Answer::items(holder) == 0)
        throw std::runtime_error("the answer read no items");
    return {seconds, static_cast<double>(answer.size()),
            static_cast<double>(peak - before + answer.size())};
}

// In a child of its own, so that nothing the benchmark did before weighs on the peak.
template <class Answer>
Measure measureInChild() {
    // The child measures and writes its Measure into the pipe. An exception there is printed and
    // leaves seconds at -1, which the parent turns into an error.
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        // Each side closes the pipe end it does not use. Because the parent closes the write end,
        // its read returns short instead of blocking if the child dies without writing.
        close(fds[0]);
        Measure measure{-1, 0, 0};
        try {
            measure = measureReading<Answer>();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        const ssize_t written = write(fds[1], &measure, sizeof measure);
        // _exit ends the forked copy without running the exit handlers and stream flushes it
        // inherited from the parent.
        _exit(written == sizeof measure ? 0 : 1);
    }
    close(fds[1]);
    Measure measure{-1, 0, 0};
    const ssize_t got = read(fds[0], &measure, sizeof measure);
    close(fds[0]);
    int status = 0;
    // Reaps the child. Its exit status is not examined, because the pipe contents alone decide
    // success.
    waitpid(child, &status, 0);
    if (got != sizeof measure || measure.seconds < 0)
        throw std::runtime_error("reading the large answer failed");
    return measure;
}

// Each run is a single iteration, and its manual time is only the child's reading, so forking and
// building the answer do not count. The counters come from that one measurement.
template <class Answer>
void BM_LargeAnswerPeakMemory(benchmark::State& state) {
    Measure measure{};
    for (auto _ : state) {
        measure = measureInChild<Answer>();
        state.SetIterationTime(measure.seconds);
    }
    state.counters["answer_bytes"] = measure.answerBytes;
    state.counters["peak_bytes"] = measure.peakBytes;
    // Peak memory per answer byte. For example, 361 MB over a 61 MB answer is about 5.9.
    state.counters["peak_per_answer_byte"] = measure.peakBytes / measure.answerBytes;
}
// All three answer kinds are registered the same way: manual time, one iteration, reported in
// milliseconds.
BENCHMARK_TEMPLATE(BM_LargeAnswerPeakMemory, LiteralAnswer)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LargeAnswerPeakMemory, EncodedAnswer)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LargeAnswerPeakMemory, ReferencedAnswer)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
