#include "common/settings/profile_text.h"

#include <algorithm>
#include <vector>

#include "common/charset.h"
#include "common/gbk_text.h"

namespace kestrum {
namespace {

struct Line {
    std::size_t begin;      // offset of the first byte
    std::size_t end;        // offset after the content, before the line break
    std::size_t next;       // offset after the line break
    std::string_view text;  // the content without the line break
};

// A line ends at CR LF, at LF, or at a CR alone (as old Mac editors save files).
std::vector<Line> splitLines(std::string_view fileText) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < fileText.size()) {
        const std::size_t end = std::min(fileText.find_first_of("\r\n", begin), fileText.size());
        std::size_t next = end;
        if (next < fileText.size() && fileText[next++] == '\r' && next < fileText.size() &&
            fileText[next] == '\n')
            ++next;
        lines.push_back({begin, end, next, fileText.substr(begin, end - begin)});
        begin = next;
    }
    return lines;
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

enum class FileEncoding { Gbk, Utf8 };

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// ASCII letters match without case. In GBK a trail byte may look like a letter, so the GBK
// rules step over double-byte characters; in UTF-8 no byte of a longer character is ASCII.
bool sameName(std::string_view a, std::string_view b, FileEncoding encoding) {
    if (a.size() != b.size())
        return false;
    if (encoding == FileEncoding::Gbk)
        return upperText(a) == upperText(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    }
    return true;
}

// The section name of a "[name]" line, or nothing for other lines.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return trimBlanks(line.substr(1));
    return trimBlanks(line.substr(1, close - 1));
}

std::string_view entryKey(std::string_view line) {
    const std::size_t equals = line.find('=');
    return trimBlanks(equals == std::string_view::npos ? line : line.substr(0, equals));
}

std::string_view entryValue(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    std::string_view value = trimBlanks(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// Lines [first, last) of the first section of that name; nothing when it is missing.
struct SectionSpan {
    std::size_t header;
    std::size_t first;
    std::size_t last;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section,
                                       FileEncoding encoding) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i].text);
        if (!name || !sameName(*name, trimBlanks(section), encoding))
            continue;
        std::size_t last = i + 1;
        while (last < lines.size() && !sectionName(lines[last].text))
            ++last;
        return SectionSpan{i, i + 1, last};
    }
    return std::nullopt;
}

bool isEntryOf(std::string_view line, std::string_view key, FileEncoding encoding) {
    return !trimBlanks(line).empty() && sameName(entryKey(line), trimBlanks(key), encoding);
}

// Gives a last line without a line break one, so that what is added next starts a line of
// its own.
void endLastLine(std::string& text) {
    if (text.empty() || text.back() == '\n' || text.back() == '\r')
        return;
    text += "\r\n";
}

// fileText, section and key in the same encoding, without a byte-order mark.
std::optional<std::string_view> valueIn(std::string_view fileText, std::string_view section,
                                        std::string_view key, FileEncoding encoding) {
    const std::vector<Line> lines = splitLines(fileText);
    const auto span = findSection(lines, section, encoding);
    if (!span)
        return std::nullopt;
    for (std::size_t i = span->first; i < span->last; ++i) {
        if (isEntryOf(lines[i].text, key, encoding))
            return entryValue(lines[i].text);
    }
    return std::nullopt;
}

// All four in the same encoding, the text without a byte-order mark.
std::string withValueIn(std::string_view fileText, std::string_view section, std::string_view key,
                        std::string_view value, FileEncoding encoding) {
    const std::vector<Line> lines = splitLines(fileText);
    const std::string entry = std::string(trimBlanks(key)) + "=" + std::string(value);
    const auto span = findSection(lines, section, encoding);
    std::string result;
    if (!span) {
        result = fileText;
        endLastLine(result);
        return result + "[" + std::string(trimBlanks(section)) + "]\r\n" + entry + "\r\n";
    }
    for (std::size_t i = span->first; i < span->last; ++i) {
        if (isEntryOf(lines[i].text, key, encoding)) {
            const Line& line = lines[i];
            return std::string(fileText.substr(0, line.begin)) + entry +
                   std::string(fileText.substr(line.end));
        }
    }
    // After the section's last non-blank line (its header when it has no entries).
    std::size_t after = span->header;
    for (std::size_t i = span->first; i < span->last; ++i) {
        if (!trimBlanks(lines[i].text).empty())
            after = i;
    }
    const Line& line = lines[after];
    result = fileText.substr(0, line.next);
    if (line.next == fileText.size())
        endLastLine(result);
    return result + entry + "\r\n" + std::string(fileText.substr(line.next));
}

bool startsWithUtf8Mark(std::string_view fileText) {
    return fileText.substr(0, kUtf8Mark.size()) == kUtf8Mark;
}

// The UTF-8 form of a GBK text, or nothing when the text has none that converts back to it
// (bytes that are not GBK): such a name would become "?" and could meet another entry.
std::optional<std::string> exactUtf8(std::string_view gbkText) {
    std::string utf8 = gbkToUtf8(gbkText);
    if (utf8ToGbk(utf8) != gbkText)
        return std::nullopt;
    return utf8;
}

}  // namespace

std::optional<std::string> profileValue(std::string_view fileText, std::string_view section,
                                        std::string_view key) {
    if (!startsWithUtf8Mark(fileText)) {
        const auto value = valueIn(fileText, section, key, FileEncoding::Gbk);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    }
    const auto utf8Section = exactUtf8(section), utf8Key = exactUtf8(key);
    if (!utf8Section || !utf8Key)
        return std::nullopt;
    const auto value =
        valueIn(fileText.substr(kUtf8Mark.size()), *utf8Section, *utf8Key, FileEncoding::Utf8);
    return value ? std::optional<std::string>(utf8ToGbk(*value)) : std::nullopt;
}

std::string withProfileValue(std::string_view fileText, std::string_view section,
                             std::string_view key, std::string_view value) {
    if (!startsWithUtf8Mark(fileText))
        return withValueIn(fileText, section, key, value, FileEncoding::Gbk);
    const auto utf8Section = exactUtf8(section), utf8Key = exactUtf8(key),
               utf8Value = exactUtf8(value);
    if (!utf8Section || !utf8Key || !utf8Value)
        return std::string(fileText);
    return std::string(kUtf8Mark) + withValueIn(fileText.substr(kUtf8Mark.size()), *utf8Section,
                                                *utf8Key, *utf8Value, FileEncoding::Utf8);
}

}  // namespace kestrum
