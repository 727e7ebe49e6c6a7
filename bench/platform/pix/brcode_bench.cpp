/*
 * Times the Pix charge payload paths: building a dynamic payload from a fixed sample charge,
 * parsing it back with a CRC check, and inflating a gzip-encoded JSON body under the default size
 * cap. Each benchmark prepares its input once before its timed loop, so only the pix calls are
 * measured.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "platform/pix/brcode.h"
#include "platform/pix/transfer.h"

namespace {

pix::BRCodeData sampleCharge() {
    pix::BRCodeData data;
    data.locationUrl = "pix.banco.test/qr/v2/cobv/9d36b84fc70b478fb95c12729b90ca25";
    data.merchantName = "EMPRESA EXEMPLO LTDA";
    data.merchantCity = "SAO PAULO";
    data.postalCode = "01310100";
    data.txId = "9D36B84FC70B478FB95C12729B90CA25";
    data.amount = 1234500;
    return data;
}

// One dynamic payload per charge issued: built, then read back as a banking app would.
void BM_BuildDynamicBRCode(benchmark::State& state) {
    const pix::BRCodeData data = sampleCharge();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pix::buildDynamicBRCode(data));
    }
}
BENCHMARK(BM_BuildDynamicBRCode);

void BM_ParseAndCheckBRCode(benchmark::State& state) {
    // The payload is built once outside the loop, so each iteration times only the parse and the
    // CRC check of the same string.
    const std::string payload = pix::buildDynamicBRCode(sampleCharge());
    for (auto _ : state) {
        benchmark::DoNotOptimize(pix::parseEmv(payload));
        benchmark::DoNotOptimize(pix::crcMatches(payload));
    }
}
BENCHMARK(BM_ParseAndCheckBRCode);

// A gzip answer the size of a long charge list.
void BM_DecodeGzipBody(benchmark::State& state) {
    std::string json = "[";
    // Whole records are appended until the text reaches the requested size, so it can run one
    // record past it. Each record ends in a comma, and the last comma is then replaced by the
    // closing bracket.
    while (json.size() < static_cast<size_t>(state.range(0))) {
        json +=
            R"({"txid":"9D36B84FC70B478FB95C12729B90CA25","status":"ATIVA","valor":{"original":"123.45"}},)";
    }
    json.back() = ']';
    z_stream stream{};
    // In zlib, windowBits 15 + 16 asks for a gzip wrapper instead of a zlib one, so the body
    // matches the "gzip" encoding passed to decodeBody.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized from deflateBound plus slack, so one deflate call with Z_FINISH can
    // write the whole stream. total_out then trims the buffer to the bytes written.
    std::string gzip(deflateBound(&stream, json.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(json.data());
    stream.avail_in = static_cast<uInt>(json.size());
    stream.next_out = reinterpret_cast<Bytef*>(gzip.data());
    stream.avail_out = static_cast<uInt>(gzip.size());
    deflate(&stream, Z_FINISH);
    gzip.resize(stream.total_out);
    deflateEnd(&stream);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pix::decodeBody(gzip, "gzip", pix::kDefaultMaxInflatedBytes));
    }
    // Bytes are counted on the inflated JSON size, so the reported rate is in decoded bytes per
    // second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(json.size()));
}
// Bodies of 65,536 and 1,048,576 bytes.
BENCHMARK(BM_DecodeGzipBody)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
