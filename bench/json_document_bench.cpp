// Parsing quote pages of unusual shape: one row object with very many members, and a page of
// about 50 MB of ordinary rows. Reading one member afterwards shows the lookup as well.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "tenday/json_document.h"

namespace {

using namespace kestrum;

std::string rowWithMembers(std::int64_t members) {
    std::string json = R"({"data":{"diff":[{"f12":"600000")";
    for (std::int64_t i = 0; i < members; ++i)
        json += ",\"x" + std::to_string(i) + "\":" + std::to_string(i % 997);
    json += R"(,"f174":9000000}]}})";
    return json;
}

std::string pageOfBytes(std::int64_t bytes) {
    std::string json = R"({"rc":0,"data":{"total":5500,"diff":[)";
    for (std::int64_t i = 0; static_cast<std::int64_t>(json.size()) < bytes; ++i) {
        if (i > 0)
            json += ',';
        json += R"({"f12":")" + std::to_string(600000 + i % 100000) +
                R"(","f14":"name","f2":12.34,"f160":-3.5,"f174":)" + std::to_string(9000000 + i) +
                R"(,"f175":1.5e9,"f176":"-"})";
    }
    return json + "]}}";
}

void parseAndRead(benchmark::State& state, const std::string& json, const std::string& path) {
    for (auto _ : state) {
        JsonDocument document;
        benchmark::DoNotOptimize(document.parse(json));
        benchmark::DoNotOptimize(document.getText(path));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}

void BM_RowWithManyMembers(benchmark::State& state) {
    parseAndRead(state, rowWithMembers(state.range(0)), "data.diff[0].f174");
}
BENCHMARK(BM_RowWithManyMembers)->Arg(80'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A page whose root object holds very many members before "data", parsed and then read as
// the quote loader reads it: every read passes through that object.
void BM_LoaderReadsBelowAWideRoot(benchmark::State& state) {
    std::string json = "{";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        json += "\"k" + std::to_string(i % 10000) + "_" + std::to_string(i / 10000) + "\":0,";
    json += R"("data":{"diff":[)";
    for (int row = 0; row < 50; ++row)
        json += std::string(row ? "," : "") +
                R"({"f12":"600000","f14":"n","f2":1.5,"f160":2.5,"f174":9000000})";
    json += "]}}";
    for (auto _ : state) {
        JsonDocument document;
        document.parse(json);
        for (int row = 0; row < document.count("data.diff"); ++row)
            for (const char* field : {"f12", "f14", "f2", "f160", "f174"})
                benchmark::DoNotOptimize(
                    document.getText("data.diff[" + std::to_string(row) + "]." + field));
    }
}
BENCHMARK(BM_LoaderReadsBelowAWideRoot)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_LargePage(benchmark::State& state) {
    parseAndRead(state, pageOfBytes(state.range(0) << 20), "data.diff[0].f12");
}
BENCHMARK(BM_LargePage)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
