// The pieces of a JSON text (UTF-8) read one at a time: blanks, strings, numbers and the
// three words, with the position and the reason of the first fault. The tree reader
// (json_reader.h) and the quote page reader (quote_page.h) are built on it, so both read
// strings and numbers alike:
// - a number too large for a double reads as an infinity, one too small as zero;
// - a surrogate escape without its other half ("\ud83d" alone) reads as U+FFFD, the
//   replacement character, as a script engine keeps such a string and shows "?" for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tenday/decimal_digits.h"

namespace kestrum {

struct JsonReadError {
    std::size_t offset = 0;  // byte offset of the fault in the text
    int id = 0;              // 101 for a syntax fault, 102 for nesting deeper than allowed
    std::string message;     // English, ASCII
};

constexpr int kJsonSyntaxError = 101;
constexpr int kJsonTooDeep = 102;

struct JsonNumber {
    enum class Kind { Signed, Unsigned, Floating };
    Kind kind = Kind::Signed;
    std::int64_t signedValue = 0;
    std::uint64_t unsignedValue = 0;
    double floatingValue = 0;
};

class JsonCursor {
  public:
    explicit JsonCursor(std::string_view text) : text_(text) {}

    std::size_t at() const { return at_; }
    void moveTo(std::size_t at) { at_ = at; }
    bool atEnd() const { return at_ >= text_.size(); }
    // The byte at the cursor; 0 at the end.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    std::string_view text() const { return text_; }

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_]))
            ++at_;
    }
    // Skips blanks; true (and the byte passed over) when `c` comes next.
    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // A string from its opening quote on, escapes decoded, appended to `out`.
    bool readString(std::string& out);
    // A string passed over without keeping it.
    bool skipString();
    // A string whose decoded text is `text`: a view of the bytes between its quotes when it
    // holds no escape, otherwise `scratch` holding the decoded text.
    bool readStringView(std::string_view& text, std::string& scratch) {
        // Most strings (member names, codes) are plain ASCII: taken here without a call.
        const char* const first = text_.data() + at_ + 1;
        const char* const last = text_.data() + text_.size();
        const char* p = first;
        while (p < last && kPlainAscii[static_cast<unsigned char>(*p)])
            ++p;
        if (p < last && *p == '"') {
            text = std::string_view(first, static_cast<std::size_t>(p - first));
            at_ = static_cast<std::size_t>(p + 1 - text_.data());
            return true;
        }
        return readOtherStringView(text, scratch, p);
    }
    // Taken into its callers with readPlainNumber: for most numbers a call costs about as
    // much as reading them.
    [[gnu::always_inline]] bool readNumber(JsonNumber& number) {
        return readPlainNumber(number) || readOtherNumber(number);
    }
    // Whether a string holds the byte as it is, with no need to look at what follows: ASCII
    // but the quote, the backslash and the control characters.
    static bool isPlainStringByte(char c) { return kPlainAscii[static_cast<unsigned char>(c)]; }
    // A number passed over: its grammar checked, its value not worked out. The common forms
    // (digits, a fraction perhaps) are passed over here, without a call; any other, a fault
    // included, is scanned in full from its start.
    [[gnu::always_inline]] bool skipNumber() {
        const char* p = text_.data() + at_;
        const char* const last = text_.data() + text_.size();
        if (p < last && *p == '-')
            ++p;
        if (p < last && *p == '0') {
            ++p;
        } else if (p < last && isDecimalDigit(*p)) {
            p = pastDigits(p + 1, last);
        } else {
            return skipOtherNumber();
        }
        if (p < last && *p == '.') {
            ++p;
            if (p >= last || !isDecimalDigit(*p))
                return skipOtherNumber();
            p = pastDigits(p + 1, last);
        }
        if (p < last && (*p == 'e' || *p == 'E'))
            return skipOtherNumber();
        at_ = static_cast<std::size_t>(p - text_.data());
        return true;
    }
    // "true", "false" or "null", as `word` says.
    bool readWord(std::string_view word);

    // Notes the fault at the cursor; always false.
    bool fail(const char* message, int id = kJsonSyntaxError);
    const JsonReadError& error() const { return error_; }

    // A number as scanned: its text, and its digits gathered on the way for a quick value.
    struct NumberToken {
        std::string_view text;
        bool negative = false;
        bool integral = true;  // no fraction, no exponent
        // The digits of the whole and the fraction part as one number, while there are at
        // most 19 of them (leading zeros of the fraction counted).
        std::uint64_t digits = 0;
        int digitCount = 0;
        int fractionDigits = 0;
        int exponent = 0;  // the exponent's value while it has at most 4 digits
        int exponentDigits = 0;
    };

  private:
    // Every byte above the space is no blank: one comparison for the bytes between tokens.
    static bool isBlank(char c) {
        return static_cast<unsigned char>(c) <= ' ' &&
               (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    }
    // The bytes a string holds as they are and that need no look at what follows: ASCII but
    // the quote, the backslash and the control characters.
    static constexpr std::array<bool, 256> kPlainAscii = [] {
        std::array<bool, 256> plain{};
        for (int c = 0x20; c < 0x80; ++c)
            plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();
    // readStringView of a string that holds more than plain ASCII, its bytes before
    // `stopped` plain ASCII.
    bool readOtherStringView(std::string_view& text, std::string& scratch, const char* stopped);
    // readNumber of the common number: at most 19 digits and a fraction perhaps, no exponent.
    // False, the cursor where it was, for any other number (or none): the full scan reads it.
    // Inline, as most numbers of a page are read here.
    bool readPlainNumber(JsonNumber& number);
    // skipNumber of the numbers it does not pass over itself, and of faults.
    bool skipOtherNumber();
    // readNumber of the numbers readPlainNumber leaves, and of faults.
    bool readOtherNumber(JsonNumber& number);
    // The number at the cursor, its digits gathered into `number` when `kGather` says so; a
    // number only passed over needs its grammar checked, not its value.
    template <bool kGather>
    bool scanNumber(NumberToken& number);
    // A string, its text appended to `out` unless that is null.
    bool scanString(std::string* out);
    long readHex4();
    bool readEscape(std::string& out);

    std::string_view text_;
    std::size_t at_ = 0;
    JsonReadError error_;
};

[[gnu::always_inline]] inline bool JsonCursor::readPlainNumber(JsonNumber& number) {
    const char* p = text_.data() + at_;
    const char* const last = text_.data() + text_.size();
    const bool negative = p < last && *p == '-';
    if (negative)
        ++p;
    if (p >= last || !isDecimalDigit(*p))
        return false;
    // The digits as scanNumber gathers them: a lone leading zero is not counted.
    std::uint64_t digits = 0;
    int digitCount = 0;
    auto gather = [&digits, &digitCount, last](const char* from) {
        return gatherDigits(from, last, digits, digitCount);
    };
    p = *p == '0' ? p + 1 : gather(p);
    int fractionDigits = 0;
    if (p < last && *p == '.') {
        const char* const fraction = p + 1;
        p = gather(fraction);
        fractionDigits = static_cast<int>(p - fraction);
        if (fractionDigits == 0)
            return false;
    }
    if (digitCount > 19 || (p < last && (*p == 'e' || *p == 'E')))
        return false;
    if (fractionDigits == 0) {
        // As quickValue: a whole number of at most 19 digits.
        if (!negative) {
            number.kind = JsonNumber::Kind::Unsigned;
            number.unsignedValue = digits;
        } else {
            if (digits > std::uint64_t{1} << 63)
                return false;
            number.kind = JsonNumber::Kind::Signed;
            number.signedValue = static_cast<std::int64_t>(0 - digits);
        }
    } else {
        // As quickValue: below 2^53, divided by an exact power of ten (at most 10^19 here).
        if (digits > std::uint64_t{1} << 53)
            return false;
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                             1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                             1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
        const double value = static_cast<double>(digits) / kPowers[fractionDigits];
        number.kind = JsonNumber::Kind::Floating;
        number.floatingValue = negative ? -value : value;
    }
    at_ = static_cast<std::size_t>(p - text_.data());
    return true;
}

// Whether every byte of the text belongs to a well-formed UTF-8 character (no overlong form,
// no surrogate, nothing above U+10FFFF).
bool isWellFormedUtf8(std::string_view text);

}  // namespace kestrum
