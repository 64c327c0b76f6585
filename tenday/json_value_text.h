// The text form of a JSON value as a script engine gives it when asked for a value's text,
// and the GBK edge of the JSON texts, shared by the document and the quote page reader.
#pragma once

#include <string>
#include <string_view>

#include "tenday/json_reader.h"

namespace kestrum {

// Arrays and objects deeper than this are refused: every walk over a value would otherwise
// recurse that deep.
constexpr int kJsonMaxNesting = 512;

// A string as it is, a number in its shortest text ("5000000", "12.5"), a boolean as
// "true"/"false", null as the empty text, an object as "[object Object]", an array as the
// texts of its elements joined by ",". UTF-8.
std::string jsonValueText(const OrderedJson& value);

// Whether every byte is below 0x80: the same text in GBK and UTF-8.
bool isAsciiText(std::string_view text);

// UTF-8 to GBK and back; plain ASCII, which paths, codes and numbers are, passes unchanged.
std::string gbkFromUtf8Json(std::string_view utf8Text);
std::string utf8JsonFromGbk(std::string_view gbkText);

}  // namespace kestrum
