#include "daily/table_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "common/charset.h"
#include "common/gbk_text.h"
#include "common/number_text.h"

namespace kestrum {
namespace {

// Removes the first occurrence of `unit` (found with character stepping); false when absent.
bool removeUnit(std::string& text, const std::string& unit) {
    const int position = findText(text, unit);
    if (position < 0)
        return false;
    text.erase(static_cast<std::size_t>(position - 1), unit.size());
    return true;
}

// Six significant digits, half away from zero, then cut toward zero after two decimals. The
// cut is made on the decimal digits, as the number's text shows them: a binary fraction would
// cut 0.29 to 0.28.
float cutToHundredths(float quotient) {
    const double rounded = roundToSixSignificantDigits(quotient);
    const double magnitude = std::fabs(rounded);
    if (!std::isfinite(rounded) || magnitude >= 1e6)
        return static_cast<float>(rounded);  // already whole
    if (magnitude < 0.0001)
        return std::signbit(rounded) ? -0.0f : 0.0f;
    // The magnitude is six decimal digits and `places` decimal places: the nearest double to
    // that decimal, so scaling it back to the whole digits only needs rounding to an integer.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr double kDecades[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
    int places = 9;  // from 0.0001 up to 0.001
    for (const double decade : kDecades)
        places -= magnitude >= decade ? 1 : 0;
    const auto digits = static_cast<std::int64_t>(std::llround(magnitude * kPowers[places]));
    // What the text cut to two decimals reads as, correctly rounded like reading that text.
    // Beyond two places the digits are cut in whole numbers: hundredths kept.
    const std::int64_t hundredths =
        places <= 2 ? 0 : digits / static_cast<std::int64_t>(kPowers[places - 2]);
    const double cut = places <= 2 ? static_cast<double>(digits) / kPowers[places]
                                   : static_cast<double>(hundredths) / 100.0;
    return static_cast<float>(rounded < 0 ? -cut : cut);
}

// Eight bytes at a time, the first in the lowest bits (both targets are little-endian).
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
static_assert(std::endian::native == std::endian::little);

std::uint64_t wordAt(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

// The high bit of each byte of the word equal to `byte`. A byte may be marked wrongly, but
// only above a byte that is marked rightly, so the lowest mark is always right.
std::uint64_t bytesEqualTo(std::uint64_t word, char byte) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    return (x - kOnes) & ~x & kHighBits;
}

std::size_t lowestMarkedByte(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The first CR or LF at or after `from`, or the text's size; any byte, character or not.
std::size_t nextBreakByte(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = wordAt(data + i);
        if (const std::uint64_t marks = bytesEqualTo(word, '\r') | bytesEqualTo(word, '\n'))
            return i + lowestMarkedByte(marks);
    }
    for (; i < text.size(); ++i) {
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    }
    return text.size();
}

// The first byte at or after `from` that is no space, or the text's size.
std::size_t pastSpaces(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        if (const std::uint64_t others = wordAt(data + i) ^ (kOnes * ' '))
            return i + static_cast<std::size_t>(std::countr_zero(others)) / 8;
    }
    while (i < text.size() && data[i] == ' ')
        ++i;
    return i;
}

// The first space, CR or LF at or after `from`, or the text's size; any byte, character or not.
std::size_t nextSeparatorByte(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        const std::uint64_t word = wordAt(data + i);
        if (const std::uint64_t marks =
                bytesEqualTo(word, ' ') | bytesEqualTo(word, '\r') | bytesEqualTo(word, '\n'))
            return i + lowestMarkedByte(marks);
    }
    for (; i < text.size(); ++i) {
        if (data[i] == ' ' || data[i] == '\r' || data[i] == '\n')
            return i;
    }
    return text.size();
}

// Whether the byte at `at` starts a character, given that `boundary` (not after it) does. A
// byte below 0x80 always ends a character, and from there bytes from 0x80 up pair up, so the
// byte is the second of a two-byte character exactly when an odd run of such bytes stands
// right before it.
bool startsCharacter(std::string_view text, std::size_t boundary, std::size_t at) {
    std::size_t run = 0;
    while (at - run > boundary && static_cast<unsigned char>(text[at - run - 1]) >= 0x80)
        ++run;
    return run % 2 == 0;
}

// The end of the line that goes on at `boundary`, a character start: its first CR or LF that
// starts a character.
std::size_t lineEndFrom(std::string_view text, std::size_t boundary) {
    for (std::size_t from = boundary;;) {
        const std::size_t found = nextBreakByte(text, from);
        if (found == text.size() || startsCharacter(text, boundary, found))
            return found;
        from = found + 1;
    }
}

LineBounds boundsEndingAt(std::string_view text, std::size_t end) {
    if (end >= text.size())
        return {text.size(), text.size()};
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {end, end + (crLf ? 2 : 1)};
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number written plainly at the start of a field: an optional sign, digits with at most
// one point, and after it nothing that the full reading would take as part of it (a digit,
// a point, an exponent, a full-width form). Nothing when the field is anything else; the full
// reading decides then.
std::optional<double> plainLeadingNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t numberStart = i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isAsciiDigit(text[i]))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return std::nullopt;
    if (i < text.size()) {
        const char next = text[i];
        if (next == '.' || next == 'e' || next == 'E' || next == '\xA3')
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + numberStart, text.data() + i, value);
    if (error != std::errc() || end != text.data() + i)
        return std::nullopt;
    return text[0] == '-' ? -value : value;
}

}  // namespace

LineBounds tableLineAt(std::string_view text, std::size_t start) {
    return boundsEndingAt(text, lineEndFrom(text, start));
}

ScannedLine scanLineFields(std::string_view text, std::size_t start,
                           std::span<std::string_view> fields) {
    ScannedLine line;
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = start;
    bool endReached = false;  // i stands at the CR or LF that ends the line, or at the end
    // The fields; then the rest of the line, only for its end.
    while (line.fieldCount < fields.size()) {
        i = pastSpaces(text, i);
        const std::size_t fieldStart = i;
        // The field ends at the first space, CR or LF that is a character of its own.
        i = nextSeparatorByte(text, fieldStart);
        while (i < size && !startsCharacter(text, fieldStart, i))
            i = nextSeparatorByte(text, i + 1);
        if (i > fieldStart)
            fields[line.fieldCount++] = text.substr(fieldStart, i - fieldStart);
        if (i == size || data[i] != ' ') {
            endReached = true;
            break;
        }
    }
    line.bounds = boundsEndingAt(text, endReached ? i : lineEndFrom(text, i));
    return line;
}

bool splitTableLineViews(std::string_view tableText, std::vector<std::string_view>& dataLines) {
    if (tableText.empty())
        return false;
    dataLines.clear();
    bool heading = true;
    for (std::size_t start = 0; start < tableText.size();) {
        const LineBounds line = tableLineAt(tableText, start);
        if (!heading && line.end > start)
            dataLines.push_back(tableText.substr(start, line.end - start));
        heading = false;
        start = line.next;
    }
    return true;
}

bool splitTableLines(std::string_view tableText, std::vector<std::string>& dataLines) {
    std::vector<std::string_view> views;
    if (!splitTableLineViews(tableText, views))
        return false;
    dataLines.assign(views.begin(), views.end());
    return true;
}

std::vector<std::string> splitLineFields(std::string_view line) {
    // Splitting at every space and removing the empty pieces, in one pass: padded columns
    // would otherwise make a piece of every space.
    std::vector<std::string> fields;
    fields.reserve(16);  // the exported tables have about a dozen columns
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); i += characterLength(line, i)) {
        if (line[i] == ' ') {
            if (i > start)
                fields.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < line.size())
        fields.emplace_back(line.substr(start));
    return fields;
}

std::size_t leadingLineFields(std::string_view line, std::span<std::string_view> fields) {
    std::size_t found = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size() && found < fields.size();
         i += characterLength(line, i)) {
        if (line[i] == ' ') {
            if (i > start)
                fields[found++] = line.substr(start, i - start);
            start = i + 1;
        }
    }
    if (found < fields.size() && start < line.size())
        fields[found++] = line.substr(start);
    return found;
}

void removeEmptyItems(std::vector<std::string>& items) {
    std::erase_if(items, [](const std::string& item) { return item.empty(); });
}

float amountToYi(std::string_view text) {
    static const std::string yi = gbk("亿");
    static const std::string wan = gbk("万");
    auto fromTenThousands = [](float amount) {
        return cutToHundredths(static_cast<float>(static_cast<double>(amount) / 10000.0));
    };
    // As the tables write it: ASCII and then the unit. The unit is then its first occurrence,
    // and the rest is what stands before it.
    if (text.size() > 2 && std::none_of(text.begin(), text.end() - 2, [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        })) {
        const std::string_view unit = text.substr(text.size() - 2);
        const std::string_view rest = text.substr(0, text.size() - 2);
        if (unit == yi)
            return textToFloat(rest);
        if (unit == wan)
            return fromTenThousands(textToFloat(rest));
    }
    std::string rest(text);
    if (removeUnit(rest, yi))
        return textToFloat(rest);
    if (removeUnit(rest, wan))
        return fromTenThousands(textToFloat(rest));
    return 0;
}

float textToFloat(std::string_view text) {
    // Most figures of a table are plain numbers, read here without the full rules' copy.
    if (const std::optional<double> plain = plainLeadingNumber(text)) {
        if (std::fabs(*plain) > std::numeric_limits<float>::max())
            return *plain > 0 ? std::numeric_limits<float>::infinity()
                              : -std::numeric_limits<float>::infinity();
        return static_cast<float>(*plain);
    }
    return textToSingle(text);
}

std::int32_t textToInt(std::string_view text) {
    // Up to nine plain digits (nothing to saturate), not followed by a full-width form.
    std::size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    const std::size_t digitsStart = i;
    std::int32_t value = 0;
    while (i < text.size() && i - digitsStart < 9 && isAsciiDigit(text[i]))
        value = value * 10 + (text[i++] - '0');
    if (i == digitsStart || (i < text.size() && (isAsciiDigit(text[i]) || text[i] == '\xA3')))
        return textToInt32(text);
    return text[0] == '-' ? -value : value;
}

}  // namespace kestrum
