// The quote page reader: the bytes of an answer to the records they give. The input is the
// body of the first page; the second page is empty, as at the end of the ranking.
//
// Beyond not crashing: every record kept has the minimum inflow and a code of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "common/http_transport.h"
#include "fuzz/fuzz_parts.h"
#include "tenday/http_request.h"
#include "tenday/quote_list.h"

using namespace kestrum;

namespace {

class FixedAnswers : public HttpTransport {
  public:
    explicit FixedAnswers(std::string firstPage) : firstPage_(std::move(firstPage)) {}
    HttpReply exchange(const HttpExchange& request) override {
        HttpReply reply;
        reply.status = 200;
        reply.body =
            request.url.find("&pn=1&") != std::string::npos ? firstPage_ : R"({"data":null})";
        return reply;
    }

  private:
    std::string firstPage_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    HttpRequestObject request([&body]() -> std::unique_ptr<HttpTransport> {
        return std::make_unique<FixedAnswers>(body);
    });
    TenDayRecords records;
    loadQuoteList(2, request, "http://127.0.0.1:9", records);
    std::set<std::string> codes;
    for (const TenDayRecord& record : records) {
        FUZZ_CHECK(record.tenDayNetInflow >= kMinimumTenDayInflow);
        FUZZ_CHECK(record.code.empty() || codes.insert(record.code).second);
    }
    return 0;
}
