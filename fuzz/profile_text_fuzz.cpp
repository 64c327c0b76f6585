// The settings file's text. Input: the file text, then (each after the marker line) a
// section, a key and a value to write.
//
// Beyond not crashing: after a write the key reads back as the value, and every other key
// of the file reads as before. A file that starts with the UTF-8 byte-order mark is UTF-8:
// there the same holds for a section, key and value that have a UTF-8 form, and a write of
// one that has none leaves the file as it is.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "common/settings/profile_text.h"
#include "fuzz/fuzz_parts.h"

using namespace kestrum;

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool sameName(std::string_view a, std::string_view b) {
    return upper(trimmed(a)) == upper(trimmed(b));
}

// A name that a file line can carry: no line break, no brackets, no "=", not blank.
std::string nameFrom(std::string_view text) {
    std::string name;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '[' && c != ']' && c != '=')
            name += c;
    return trimmed(name).empty() ? std::string("k") : name;
}

// Every (section, key) the file text seems to hold, read loosely: other readings of odd
// lines only add pairs to compare.
std::vector<std::pair<std::string, std::string>> namesIn(std::string_view file) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    std::size_t begin = 0;
    while (begin < file.size()) {
        // CR, LF and CR LF all end a line (the last gives an empty line between).
        std::size_t end = file.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = file.size();
        std::string_view line = trimmed(file.substr(begin, end - begin));
        if (!line.empty() && line.front() == '[') {
            section = std::string(trimmed(line.substr(1, line.find(']') - 1)));
        } else if (!line.empty()) {
            names.emplace_back(section, std::string(trimmed(line.substr(0, line.find('=')))));
        }
        begin = end + 1;
    }
    return names;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool convertsExactly(std::string_view gbkText) {
    return utf8ToGbk(gbkToUtf8(gbkText)) == gbkText;
}

// The GBK form of a name read from a UTF-8 file, or nothing when it has no exact one.
std::optional<std::string> gbkName(std::string_view utf8Name) {
    std::string gbkText = utf8ToGbk(utf8Name);
    if (gbkToUtf8(gbkText) != utf8Name)
        return std::nullopt;
    return gbkText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::fuzzParts(data, size, 4);
    const std::string_view file = parts[0];
    const std::string section = nameFrom(parts[1]);
    const std::string key = nameFrom(parts[2]);
    std::string value;
    for (char c : parts[3])
        if (c != '\r' && c != '\n')
            value += c;

    profileValue(file, parts[1], parts[2]);
    withProfileValue(file, parts[1], parts[2], parts[3]);

    const bool utf8File = file.substr(0, kUtf8Mark.size()) == kUtf8Mark;
    const std::string written = withProfileValue(file, section, key, value);
    if (utf8File && !(convertsExactly(section) && convertsExactly(key) && convertsExactly(value))) {
        FUZZ_CHECK(written == file);
        return 0;
    }
    std::string_view expected = trimmed(value);
    if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
        expected.back() == expected.front())
        expected = expected.substr(1, expected.size() - 2);
    FUZZ_CHECK(profileValue(written, section, key) == std::optional<std::string>(expected));

    for (auto [otherSection, otherKey] : namesIn(utf8File ? file.substr(kUtf8Mark.size()) : file)) {
        if (utf8File) {
            const auto gbkSection = gbkName(otherSection), gbkKey = gbkName(otherKey);
            if (!gbkSection || !gbkKey)
                continue;
            otherSection = *gbkSection;
            otherKey = *gbkKey;
        }
        if (sameName(otherSection, section) && sameName(otherKey, key))
            continue;
        FUZZ_CHECK(profileValue(written, otherSection, otherKey) ==
                   profileValue(file, otherSection, otherKey));
    }
    return 0;
}
