// Reads a JSON text (UTF-8) into a value whose objects keep their members in document order.
//
// The reading costs time linear in the text, however many members an object has. Beyond the
// JSON grammar it reads as a script engine evaluating the text would:
// - a member name given twice keeps the place of its first occurrence and the value of its
//   last;
// - a number too large for a double reads as an infinity, one too small as zero, so one stray
//   number never loses the rest of the text;
// - a surrogate escape without its other half reads as U+FFFD, the replacement character.
// A UTF-8 byte-order mark before the text is passed over. Nothing is thrown.
//
//     JsonReadError error;
//     std::optional<OrderedJson> value = readJson(R"({"a":[1e400,2]})", 512, &error);
//     // value->at("a")[0] holds +infinity; on failure, error tells where and why.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "tenday/json_cursor.h"

namespace kestrum {

using OrderedJson = nlohmann::ordered_json;

// The value of the whole text, or nothing when the text is not one JSON value (surrounding
// blanks allowed) or nests arrays and objects deeper than `maxNesting`.
std::optional<OrderedJson> readJson(std::string_view text, int maxNesting,
                                    JsonReadError* error = nullptr);

}  // namespace kestrum
