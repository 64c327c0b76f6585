#include "tenday/json_cursor.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "common/utf8_text.h"
#include "tenday/decimal_digits.h"

namespace kestrum {
namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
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

bool JsonCursor::readOtherStringView(std::string_view& text, std::string& scratch,
                                     const char* stopped) {
    const char* const first = text_.data() + at_ + 1;
    const char* const last = text_.data() + text_.size();
    const char* p = stopped;
    // Well-formed UTF-8 and plain ASCII hold as they are.
    while (p < last) {
        if (kPlainAscii[static_cast<unsigned char>(*p)]) {
            ++p;
            continue;
        }
        if (static_cast<unsigned char>(*p) < 0x80)
            break;
        char32_t code = 0;
        const std::size_t length =
            utf8CharacterAt(text_, static_cast<std::size_t>(p - text_.data()), code);
        if (length == 0)
            break;
        p += length;
    }
    if (p < last && *p == '"') {
        text = std::string_view(first, static_cast<std::size_t>(p - first));
        at_ = static_cast<std::size_t>(p + 1 - text_.data());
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
            char32_t code = 0;
            const std::size_t length = utf8CharacterAt(text_, at_, code);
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
    appendUtf8(out, static_cast<char32_t>(code));
    return true;
}

template <bool kGather>
bool JsonCursor::scanNumber(NumberToken& number) {
    const char* const first = text_.data() + at_;
    const char* const last = text_.data() + text_.size();
    const char* p = first;
    // Moves the cursor to the fault.
    auto failAt = [&](const char* where, const char* message) {
        at_ = static_cast<std::size_t>(where - text_.data());
        return fail(message);
    };
    // The digits are gathered in locals: stores through `number` could alias the text (both
    // are reached through char pointers), which would keep them out of registers.
    std::uint64_t digits = 0;
    int digitCount = 0;
    auto gatherRun = [&digits, &digitCount, last](const char* from) {
        if constexpr (!kGather)
            return pastDigits(from, last);
        return gatherDigits(from, last, digits, digitCount);
    };
    const bool negative = p < last && *p == '-';
    if (negative)
        ++p;
    if (p >= last || !isDecimalDigit(*p))
        return failAt(p, "unexpected character");
    if (*p == '0')
        ++p;
    else
        p = gatherRun(p);
    bool integral = true;
    int fractionDigits = 0;
    if (p < last && *p == '.') {
        ++p;
        integral = false;
        const char* const fraction = p;
        p = gatherRun(p);
        if (p == fraction)
            return failAt(p, "expected digits after '.'");
        fractionDigits = static_cast<int>(p - fraction);
    }
    int exponent = 0;
    int exponentDigits = 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        integral = false;
        bool negativeExponent = false;
        if (p < last && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        const char* const exponentStart = p;
        for (; p < last && isDecimalDigit(*p); ++p) {
            if (p - exponentStart < 4)
                exponent = exponent * 10 + (*p - '0');
        }
        if (p == exponentStart)
            return failAt(p, "expected digits in the exponent");
        exponentDigits = static_cast<int>(p - exponentStart);
        if (negativeExponent)
            exponent = -exponent;
    }
    number.text = std::string_view(first, static_cast<std::size_t>(p - first));
    number.negative = negative;
    number.integral = integral;
    number.digits = digits;
    number.digitCount = digitCount;
    number.fractionDigits = fractionDigits;
    number.exponent = exponent;
    number.exponentDigits = exponentDigits;
    at_ = static_cast<std::size_t>(p - text_.data());
    return true;
}

bool JsonCursor::skipOtherNumber() {
    NumberToken token;
    return scanNumber<false>(token);
}

namespace {

// The value of a scanned number when it is quickly and exactly known: a whole number of at
// most 19 digits, or at most 19 significant digits below 2^53 with a power of ten up to 22,
// which one multiplication or division of two exact doubles rounds correctly, as from_chars
// does.
bool quickValue(const JsonCursor::NumberToken& token, JsonNumber& number) {
    if (token.digitCount > 19)
        return false;
    if (token.integral) {
        constexpr std::uint64_t kLowest = std::uint64_t{1} << 63;  // of an int64, negated
        if (!token.negative) {
            number.kind = JsonNumber::Kind::Unsigned;
            number.unsignedValue = token.digits;
            return true;
        }
        if (token.digits > kLowest)
            return false;
        number.kind = JsonNumber::Kind::Signed;
        number.signedValue = static_cast<std::int64_t>(0 - token.digits);
        return true;
    }
    constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
    const int scale = token.exponent - token.fractionDigits;
    if (token.digits > kExactLimit || token.exponentDigits > 3 || scale < -22 || scale > 22)
        return false;
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double value = static_cast<double>(token.digits);
    value = scale < 0 ? value / kPowers[-scale] : value * kPowers[scale];
    number.kind = JsonNumber::Kind::Floating;
    number.floatingValue = token.negative ? -value : value;
    return true;
}

}  // namespace

bool JsonCursor::readOtherNumber(JsonNumber& number) {
    NumberToken token;
    if (!scanNumber<true>(token))
        return false;
    if (quickValue(token, number))
        return true;
    const char* first = token.text.data();
    const char* last = token.text.data() + token.text.size();
    if (token.integral) {
        if (token.negative) {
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
        number.floatingValue = outOfRange(token.text);
    return true;
}

bool isWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = utf8CharacterAt(text, at, code);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

}  // namespace kestrum
