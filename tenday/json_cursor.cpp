#include "tenday/json_cursor.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace kestrum {
namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t utf8SequenceLength(std::string_view text) {
    auto byte = [&text](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    auto continues = [&byte](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continues(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continues(1, low, high) && continues(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

// A number beyond the range of a double: its sign, and whether its magnitude lies above the
// range (infinity) or below it (zero), from the position of its first significant digit.
double outOfRange(std::string_view token) {
    const bool negative = !token.empty() && token.front() == '-';
    std::int64_t magnitude = 0;  // decimal exponent of the first significant digit
    bool found = false;
    bool afterPoint = false;
    std::size_t i = negative ? 1 : 0;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
        const char c = token[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (!found && c != '0') {
            found = true;
            magnitude = afterPoint ? magnitude - 1 : 0;
        } else if (found && !afterPoint) {
            ++magnitude;
        } else if (!found && afterPoint) {
            --magnitude;
        }
    }
    std::int64_t exponent = 0;
    if (i < token.size()) {
        ++i;
        bool negativeExponent = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            negativeExponent = token[i++] == '-';
        for (; i < token.size(); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (token[i] - '0'), 1'000'000'000);
        if (negativeExponent)
            exponent = -exponent;
    }
    const double size =
        found && magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -size : size;
}

}  // namespace

bool JsonCursor::fail(const char* message, int id) {
    error_.offset = at_;
    error_.id = id;
    error_.message = message;
    return false;
}

bool JsonCursor::readWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word)
        return fail("unexpected word");
    at_ += word.size();
    return true;
}

// Four hex digits after "\u"; -1 when they are not there.
long JsonCursor::readHex4() {
    if (text_.size() - at_ < 4)
        return -1;
    long code = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(text_[at_ + i]);
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    at_ += 4;
    return code;
}

bool JsonCursor::readString(std::string& out) {
    return scanString(&out);
}

bool JsonCursor::readStringView(std::string_view& text, std::string& scratch) {
    const std::size_t start = at_ + 1;
    std::size_t end = start;
    while (end < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[end]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            break;
        ++end;
    }
    if (end < text_.size() && text_[end] == '"') {
        text = text_.substr(start, end - start);
        at_ = end + 1;
        return true;
    }
    scratch.clear();
    if (!readString(scratch))
        return false;
    text = scratch;
    return true;
}

bool JsonCursor::skipString() {
    return scanString(nullptr);
}

bool JsonCursor::scanString(std::string* out) {
    std::string escaped;  // an escape's character when the string is not kept
    ++at_;                // '"'
    for (;;) {
        // Plain bytes go in runs.
        const std::size_t runStart = at_;
        while (at_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++at_;
        }
        if (out != nullptr)
            out->append(text_.substr(runStart, at_ - runStart));
        if (at_ >= text_.size())
            return fail("unterminated string");
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"') {
            ++at_;
            return true;
        }
        if (c < 0x20)
            return fail("control character in a string");
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text_.substr(at_));
            if (length == 0)
                return fail("invalid UTF-8 in a string");
            if (out != nullptr)
                out->append(text_.substr(at_, length));
            at_ += length;
            continue;
        }
        escaped.clear();
        if (!readEscape(out != nullptr ? *out : escaped))
            return false;
    }
}

bool JsonCursor::readEscape(std::string& out) {
    ++at_;  // '\\'
    if (at_ >= text_.size())
        return fail("unterminated string");
    const char kind = text_[at_++];
    switch (kind) {
        case '"':
        case '\\':
        case '/':
            out += kind;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            --at_;
            return fail("invalid escape in a string");
    }
    long code = readHex4();
    if (code < 0)
        return fail("expected four hex digits after \\u");
    if (code >= 0xDC00 && code <= 0xDFFF) {
        code = kReplacementCharacter;
    } else if (code >= 0xD800 && code <= 0xDBFF) {
        // The low half must follow at once; whatever follows instead is read on its own.
        const std::size_t afterHigh = at_;
        long low = -1;
        if (text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            low = readHex4();
        }
        if (low >= 0xDC00 && low <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else {
            at_ = afterHigh;
            code = kReplacementCharacter;
        }
    }
    appendUtf8(out, static_cast<std::uint32_t>(code));
    return true;
}

bool JsonCursor::scanNumber(std::string_view& token, bool& integral) {
    const std::size_t start = at_;
    auto digits = [this] {
        const std::size_t first = at_;
        while (at_ < text_.size() && isDigit(text_[at_]))
            ++at_;
        return at_ - first;
    };
    if (at_ < text_.size() && text_[at_] == '-')
        ++at_;
    if (at_ >= text_.size() || !isDigit(text_[at_]))
        return fail("unexpected character");
    if (text_[at_] == '0')
        ++at_;
    else
        digits();
    integral = true;
    if (at_ < text_.size() && text_[at_] == '.') {
        ++at_;
        integral = false;
        if (digits() == 0)
            return fail("expected digits after '.'");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
        ++at_;
        integral = false;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
            ++at_;
        if (digits() == 0)
            return fail("expected digits in the exponent");
    }
    token = text_.substr(start, at_ - start);
    return true;
}

bool JsonCursor::skipNumber() {
    std::string_view token;
    bool integral = false;
    return scanNumber(token, integral);
}

bool JsonCursor::readNumber(JsonNumber& number) {
    std::string_view token;
    bool integral = false;
    if (!scanNumber(token, integral))
        return false;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (integral) {
        if (token.front() == '-') {
            if (auto [end, ec] = std::from_chars(first, last, number.signedValue);
                ec == std::errc()) {
                number.kind = JsonNumber::Kind::Signed;
                return true;
            }
        } else if (auto [end, ec] = std::from_chars(first, last, number.unsignedValue);
                   ec == std::errc()) {
            number.kind = JsonNumber::Kind::Unsigned;
            return true;
        }
    }
    number.kind = JsonNumber::Kind::Floating;
    auto [end, ec] = std::from_chars(first, last, number.floatingValue);
    if (ec != std::errc())
        number.floatingValue = outOfRange(token);
    return true;
}

bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text.substr(at));
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

}  // namespace kestrum
