/*
 * Gives a JSON value the text a script engine gives it, and converts JSON texts between UTF-8 and
 * GBK. jsonValueText recurses through plainText, which switches on the value's type, joins array
 * elements with commas and sends numbers to numberText. The two converters return ASCII-only text
 * unchanged and call the charset converters for anything else.
 */
#include "tenday/json_value_text.h"

#include <cstdint>

#include "common/charset.h"
#include "tenday/script_number_text.h"

namespace kestrum {
namespace {

std::string numberText(const OrderedJson& value) {
    // Unsigned is tested first because nlohmann's is_number_integer is also true for unsigned
    // values. Values above the int64 range keep their digits this way.
    if (value.is_number_unsigned())
        return scriptNumberText(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return scriptNumberText(value.get<std::int64_t>());
    return scriptNumberText(value.get<double>());
}

std::string plainText(const OrderedJson& value, int depth) {
    switch (value.type()) {
        case OrderedJson::value_t::string:
            return value.get_ref<const std::string&>();
        case OrderedJson::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case OrderedJson::value_t::number_integer:
        case OrderedJson::value_t::number_unsigned:
        case OrderedJson::value_t::number_float:
            return numberText(value);
        case OrderedJson::value_t::object:
            return "[object Object]";
        case OrderedJson::value_t::array: {
            std::string text;
            bool first = true;
            for (const OrderedJson& element : value) {
                if (!first)
                    text += ',';
                first = false;
                // Beyond kJsonMaxNesting an element adds no text, but its comma is still added:
                // three such elements give ",,".
                if (depth < kJsonMaxNesting)
                    text += plainText(element, depth + 1);
            }
            return text;
        }
        // Null, and any other type, gives the empty text.
        default:
            return std::string();
    }
}

}  // namespace

bool isAsciiText(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string jsonValueText(const OrderedJson& value) {
    return plainText(value, 0);
}

std::string gbkFromUtf8Json(std::string_view utf8Text) {
    return isAsciiText(utf8Text) ? std::string(utf8Text) : utf8ToGbk(utf8Text);
}

std::string utf8JsonFromGbk(std::string_view gbkText) {
    return isAsciiText(gbkText) ? std::string(gbkText) : gbkToUtf8(gbkText);
}

}  // namespace kestrum
