// The text codecs at the edges: UTF-8 answers to GBK, GBK to UTF-8 and back, Base64.
//
// Beyond not crashing: a text once converted converts back to itself, and Base64 has the
// length its padding rule gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/charset.h"
#include "fuzz/fuzz_parts.h"
#include "tenday/text_codecs.h"

using namespace kestrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string ansi = utf8ToAnsi(bytes);
    FUZZ_CHECK(ansi.find('\0') == std::string::npos);

    // After one pass through both conversions, whatever could not be shown is "?" and the
    // rest is GBK that both directions agree on.
    const std::string gbkOnce = utf8ToGbk(gbkToUtf8(bytes));
    const std::string utf8Once = gbkToUtf8(gbkOnce);
    FUZZ_CHECK(utf8ToGbk(utf8Once) == gbkOnce);
    FUZZ_CHECK(gbkToUtf8(utf8ToGbk(utf8Once)) == utf8Once);

    const std::string base64 = base64Encode(bytes);
    FUZZ_CHECK(base64.size() == (size + 2) / 3 * 4);
    FUZZ_CHECK(base64.find_first_not_of(
                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") ==
               std::string::npos);
    return 0;
}
