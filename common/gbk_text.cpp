/*
 * Implements the GBK text primitives on byte offsets. Searches step through the text one character
 * at a time with characterLength, so a match never starts on a trail byte. replaceAll and
 * splitText each call findFrom again from just past the previous match. The public functions turn
 * 1-based, clamped positions into 0-based indices here. Trimming and upper-casing use the same
 * character steps, so only whole single-byte characters are changed or removed.
 */
#include "common/gbk_text.h"

#include <algorithm>

namespace kestrum {
namespace {

char foldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `needle` stands at `index` of `text`. Folding touches only the needle's single-byte
// characters, so the trail byte of a two-byte character never matches a letter of another case.
bool matchesAt(std::string_view text, std::size_t index, std::string_view needle,
               LetterCase letterCase) {
    // Callers pass an index no greater than the text's size, so the subtraction cannot wrap. A
    // needle longer than the rest of the text fails before any byte past the end is read.
    if (needle.size() > text.size() - index)
        return false;
    if (letterCase == LetterCase::Exact)
        return text.compare(index, needle.size(), needle) == 0;
    // The needle is walked by its own characters. A two-byte character must match both bytes
    // exactly, and a single byte matches after folding: needle "ab" matches "xAB" at index 1 under
    // Ignore.
    for (std::size_t i = 0; i < needle.size();) {
        const std::size_t length = characterLength(needle, i);
        if (length == 2) {
            if (text[index + i] != needle[i] || text[index + i + 1] != needle[i + 1])
                return false;
        } else if (foldAscii(text[index + i]) != foldAscii(needle[i])) {
            return false;
        }
        i += length;
    }
    return true;
}

// 0-based index of the first needle at or after `from` (a character boundary), or npos.
std::size_t findFrom(std::string_view text, std::string_view needle, std::size_t from,
                     LetterCase letterCase) {
    // An empty needle gives npos. Without this, replaceAll and splitText would set done to found +
    // 0 and search the same place for ever.
    if (needle.empty())
        return std::string_view::npos;
    // The first byte is checked before the whole needle is compared: most positions fail there.
    const bool fold = letterCase == LetterCase::Ignore;
    const char first = fold ? foldAscii(needle[0]) : needle[0];
    // i moves by whole characters, so each candidate is a character boundary as long as `from` is
    // one.
    for (std::size_t i = from; i < text.size(); i += characterLength(text, i)) {
        const char c = fold ? foldAscii(text[i]) : text[i];
        if (c == first && matchesAt(text, i, needle, letterCase))
            return i;
    }
    return std::string_view::npos;
}

// length comes from characterLength, so a length of 2 means index + 1 is inside the text.
bool isBlankAt(std::string_view text, std::size_t index, std::size_t length) {
    if (length == 1)
        return text[index] == ' ';
    return text[index] == '\xA1' && text[index + 1] == '\xA1';
}

}  // namespace

int findText(std::string_view text, std::string_view needle, std::int64_t start,
             LetterCase letterCase) {
    // A start of 0 or below becomes index 0. Start 3 gives index 2, and a match found at index 5
    // is returned as position 6.
    const std::int64_t from = std::max<std::int64_t>(start, 1) - 1;
    if (from >= static_cast<std::int64_t>(text.size()))
        return -1;
    const std::size_t found = findFrom(text, needle, static_cast<std::size_t>(from), letterCase);
    return found == std::string_view::npos ? -1 : static_cast<int>(found + 1);
}

// Copies the stretch before each match, then the replacement, then searches on from just past the
// match in the original text, so replacement text is never searched. "aXbX" with "X" replaced by
// "YY" gives "aYYbYY".
std::string replaceAll(std::string_view text, std::string_view needle, std::string_view replacement,
                       LetterCase letterCase) {
    std::string result;
    std::size_t done = 0;
    for (std::size_t found = findFrom(text, needle, 0, letterCase); found != std::string_view::npos;
         found = findFrom(text, needle, done, letterCase)) {
        result.append(text.substr(done, found - done));
        result.append(replacement);
        done = found + needle.size();
    }
    // Appends the rest after the last match, or the whole text when nothing matched.
    result.append(text.substr(done));
    return result;
}

// "a,,b," split on "," gives "a", "" and "b". The empty piece between the commas is kept and the
// empty tail is dropped. An empty separator is never found, so a non-empty text comes back as one
// piece.
std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t done = 0;
    for (std::size_t found = findFrom(text, separator, 0, LetterCase::Exact);
         found != std::string_view::npos;
         found = findFrom(text, separator, done, LetterCase::Exact)) {
        pieces.emplace_back(text.substr(done, found - done));
        done = found + separator.size();
    }
    if (done < text.size())
        pieces.emplace_back(text.substr(done));
    return pieces;
}

std::string trimText(std::string_view text) {
    // Walk forward by characters so that a trailing A1 A1 is only taken when it is a whole
    // character, never the trail byte of one character and the lead byte of the next.
    std::size_t begin = text.size();
    std::size_t end = 0;
    // begin keeps the index of the first non-blank character and end the byte after the last one.
    // When there is none, begin stays at the size and end at 0, so the result is empty.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = characterLength(text, i);
        if (!isBlankAt(text, i, length)) {
            begin = std::min(begin, i);
            end = i + length;
        }
        i += length;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

std::string leftText(std::string_view text, std::int64_t count) {
    if (count <= 0)
        return {};
    return std::string(
        text.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(count, text.size()))));
}

std::string rightText(std::string_view text, std::int64_t count) {
    if (count <= 0)
        return {};
    const auto length = static_cast<std::size_t>(std::min<std::int64_t>(count, text.size()));
    return std::string(text.substr(text.size() - length));
}

// The count is cut to the bytes from `first` to the end: on a 5-byte text, position 4 with count
// 10 gives 2 bytes, positions 4 and 5.
std::string middleText(std::string_view text, std::int64_t position, std::int64_t count) {
    const std::int64_t first = std::max<std::int64_t>(position, 1);
    if (count <= 0 || first > static_cast<std::int64_t>(text.size()))
        return {};
    return std::string(
        text.substr(static_cast<std::size_t>(first - 1),
                    static_cast<std::size_t>(std::min<std::int64_t>(
                        count, static_cast<std::int64_t>(text.size()) - first + 1))));
}

// Only single-byte characters are folded, so a trail byte that falls in the a-z range keeps its
// value.
std::string upperText(std::string_view text) {
    std::string result(text);
    for (std::size_t i = 0; i < result.size();) {
        const std::size_t length = characterLength(result, i);
        if (length == 1)
            result[i] = foldAscii(result[i]);
        i += length;
    }
    return result;
}

// -1 is rejected before the range test, since it is findText's not-found result. On a 5-byte text,
// first 3 and last 100 give positions 3 to 5.
std::string textSpan(std::string_view text, std::int64_t first, std::int64_t last) {
    if (first == -1 || last == -1)
        return {};
    const auto size = static_cast<std::int64_t>(text.size());
    if (first < 1 || first > size)
        return {};
    // Both bounds are clamped before subtracting so that extreme values cannot overflow.
    const std::int64_t end = std::min(last, size);
    if (end < first)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(first - 1),
                                   static_cast<std::size_t>(end - first + 1)));
}

// The scan steps by characters, so a CR or LF byte that is the trail of a two-byte character does
// not end the line.
LineBounds lineBoundsAt(std::string_view text, std::size_t start) {
    std::size_t i = start;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n')
        i += characterLength(text, i);
    if (i >= text.size())
        return {text.size(), text.size()};
    // A CR counts as CR LF only when an LF follows it at once. A CR at the very end of the text is
    // a lone CR, and next is one past it.
    const bool crLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    return {i, i + (crLf ? 2 : 1)};
}

// Each line is copied up to its end, and CR LF is written only where lineBoundsAt found a line end
// (next > end). A last line without an end stays without one. "a\nb\r" gives "a\r\nb\r\n".
std::string withCrLfLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        const LineBounds line = lineBoundsAt(text, start);
        result.append(text.substr(start, line.end - start));
        if (line.next > line.end)
            result += "\r\n";
        start = line.next;
    }
    return result;
}

}  // namespace kestrum
