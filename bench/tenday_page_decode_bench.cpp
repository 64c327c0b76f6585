// Reading the 100 pages of a whole market (5,000 rows, held in memory) against its floor,
// side by side in one run:
//  - readQuotePage: one pass over each page's UTF-8 bytes, the six fields of every row, codes
//    and names turned into GBK;
//  - the floor: simdjson's on-demand reader taking the same six fields of every row (strings
//    unescaped, numbers parsed), without the GBK conversion;
//  - for comparison, the way through the GBK text and a JsonDocument read by member paths.
// Prints the median of each, as the thread's CPU time (which other work on a busy machine does
// not inflate) and in MB/s, and readQuotePage's time as a multiple of the floor's.
//
//     build/default/bench/tenday_page_decode_bench [rounds] [ours|floor|documents]
//
// Naming one side runs only that one, for a profiler to look at.
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "common/number_text.h"
#include "tenday/json_document.h"
#include "tenday/quote_page.h"
#include "tenday/text_codecs.h"
#include "tools/quote_server/quote_market.h"

namespace {

using namespace kestrum;
using bench::median;
using bench::threadCpuMilliseconds;

constexpr int kPages = 100;

// The pages as one load reads them, the names' characters remembered from page to page.
size_t readAll(const std::vector<std::string>& pages) {
    size_t rows = 0;
    GbkCharacterMemo memo;
    for (const std::string& page : pages) {
        const auto read = readQuotePage(page, memo);
        rows += read ? read->rows.size() : 0;
    }
    return rows;
}

// A field read as a number when it is one, as its text otherwise (a suspended stock's "-").
double numberOf(simdjson::ondemand::value value) {
    if (value.type() == simdjson::ondemand::json_type::number)
        return value.get_double();
    return static_cast<double>(std::string_view(value.get_string()).size());
}

// The six fields of every row, read by simdjson on demand: a string field as its unescaped
// text, a number field as a double.
size_t readWithSimdjson(simdjson::ondemand::parser& parser,
                        const std::vector<simdjson::padded_string>& pages) {
    size_t rows = 0;
    for (const simdjson::padded_string& page : pages) {
        simdjson::ondemand::document document = parser.iterate(page);
        for (simdjson::ondemand::object row : document["data"]["diff"]) {
            std::string_view code;
            std::string_view name;
            double price = 0;
            double change = 0;
            double inflow = 0;
            double time = 0;
            for (auto field : row) {
                const std::string_view key = field.unescaped_key();
                if (key == "f12")
                    code = field.value().get_string();
                else if (key == "f14")
                    name = field.value().get_string();
                else if (key == "f2")
                    price = numberOf(field.value());
                else if (key == "f160")
                    change = numberOf(field.value());
                else if (key == "f174")
                    inflow = numberOf(field.value());
                else if (key == "f124")
                    time = numberOf(field.value());
            }
            rows += !code.empty() && !name.empty() && price + change > -1e300 && inflow + time != 0;
        }
    }
    return rows;
}

size_t readThroughDocuments(const std::vector<std::string>& pages) {
    size_t rows = 0;
    JsonDocument document;
    for (const std::string& page : pages) {
        if (!document.parse(utf8ToAnsi(page)))
            continue;
        const std::int32_t count = document.count("data.diff");
        for (std::int32_t row = 0; row < count; ++row) {
            const std::string prefix = "data.diff[" + int32ToText(row) + "].";
            rows += !document.getText(prefix + "f12").empty() &&
                    !document.getText(prefix + "f14").empty() &&
                    textToSingle(document.getText(prefix + "f2")) > -1 &&
                    textToSingle(document.getText(prefix + "f160")) > -1e30 &&
                    textToInt64(document.getText(prefix + "f174")) != 0 &&
                    textToInt64(document.getText(prefix + "f124")) != 0;
        }
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string only = argc > 2 ? argv[2] : "";
    if (!only.empty() && only != "ours" && only != "floor" && only != "documents") {
        std::fprintf(stderr, "usage: %s [rounds] [ours|floor|documents]\n", argv[0]);
        return 2;
    }
    auto runs = [&only](const char* side) { return only.empty() || only == side; };
    fixture::MarketShape shape;
    shape.stocks = 5500;
    shape.atOrAboveThreshold = 5500;
    const auto market = fixture::makeMarket(shape);
    std::vector<std::string> pages;
    std::vector<simdjson::padded_string> padded;
    size_t bytes = 0;
    for (int page = 1; page <= kPages; ++page) {
        pages.push_back(fixture::quotePageJson(market, page, 50));
        padded.emplace_back(pages.back());
        bytes += pages.back().size();
    }

    simdjson::ondemand::parser parser;
    std::vector<double> ours, floor, documents;
    size_t oursRows = 0, floorRows = 0, documentRows = 0;
    for (int round = 0; round <= rounds; ++round) {
        const double o = threadCpuMilliseconds([&] {
            if (runs("ours"))
                oursRows = readAll(pages);
        });
        const double f = threadCpuMilliseconds([&] {
            if (runs("floor"))
                floorRows = readWithSimdjson(parser, padded);
        });
        const double d = threadCpuMilliseconds([&] {
            if (runs("documents"))
                documentRows = readThroughDocuments(pages);
        });
        if (round > 0) {
            ours.push_back(o);
            floor.push_back(f);
            documents.push_back(d);
        }
    }
    if ((runs("ours") && oursRows != 5000) || (runs("floor") && floorRows != 5000) ||
        (runs("documents") && documentRows != 5000)) {
        std::fprintf(stderr, "wrong result: %zu, %zu and %zu rows\n", oursRows, floorRows,
                     documentRows);
        return 1;
    }
    const double megabytes = static_cast<double>(bytes) / 1e6;
    auto line = [&](const char* what, const std::vector<double>& times) {
        std::printf("  %-40s %8.3f ms CPU  %7.0f MB/s\n", what, median(times),
                    megabytes / (median(times) / 1000));
    };
    std::printf("100 pages, %.2f MB, 5,000 rows, median of %d rounds\n", megabytes, rounds);
    if (runs("ours"))
        line("readQuotePage (fields, GBK)", ours);
    if (runs("floor"))
        line("floor: simdjson on demand (fields)", floor);
    if (runs("documents"))
        line("GBK text, JsonDocument, member paths", documents);
    if (!only.empty())
        return 0;
    std::printf("ratio readQuotePage / floor: %.2f\n", median(ours) / median(floor));
    return 0;
}
