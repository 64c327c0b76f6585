// Reading the tables that the finance software exports as text: lines ending in CR LF (or LF
// or CR alone, as editors and other platforms save them), a heading line that is not data,
// fields separated by runs of spaces.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/cancellation.h"
#include "common/gbk_text.h"

namespace kestrum {

// The data lines: the heading (first line) dropped and empty lines skipped. Returns false
// when the text gives no lines at all, heading included (the empty text).
bool splitTableLines(std::string_view tableText, std::vector<std::string>& dataLines);
// The same lines as views into `tableText`, which must outlive them.
bool splitTableLineViews(std::string_view tableText, std::vector<std::string_view>& dataLines);

// The fields of one line, split at spaces, empty pieces removed. A tab is not a separator.
std::vector<std::string> splitLineFields(std::string_view line);
// The first fields.size() fields of the line, split the same way, as views into it; returns how
// many there were. The rest of the line is not looked at, so a huge line costs no more.
std::size_t leadingLineFields(std::string_view line, std::span<std::string_view> fields);

// The line that starts at `start`, as lineBoundsAt finds it (a CR or LF that is not the second
// byte of a two-byte character ends it), found eight bytes at a time.
LineBounds tableLineAt(std::string_view text, std::size_t start);

// The line that starts at `start` and its first fields.size() fields, in one pass: the same
// bounds as tableLineAt and the same fields as leadingLineFields of that line.
struct ScannedLine {
    LineBounds bounds;
    std::size_t fieldCount = 0;
};
ScannedLine scanLineFields(std::string_view text, std::size_t start,
                           std::span<std::string_view> fields);

// Calls `row(fieldCount)` for every data line, after its first fields.size() fields have been
// put in `fields` (views into the text). Returns false when the text gives no lines at all.
// A given cancellation is looked at every few thousand lines; the walk then stops.
template <typename Row>
bool forEachDataLine(std::string_view tableText, std::span<std::string_view> fields,
                     const Cancellation* cancellation, Row row) {
    if (tableText.empty())
        return false;
    constexpr unsigned kLinesBetweenLooks = 4096;
    unsigned untilLook = kLinesBetweenLooks;
    for (std::size_t start = tableLineAt(tableText, 0).next; start < tableText.size();) {
        if (--untilLook == 0) {
            if (cancellation != nullptr && cancellation->cancelled())
                break;
            untilLook = kLinesBetweenLooks;
        }
        const ScannedLine line = scanLineFields(tableText, start, fields);
        if (line.bounds.end > start)
            row(line.fieldCount);
        start = line.bounds.next;
    }
    return true;
}

// Removes every empty text; the others keep their order.
void removeEmptyItems(std::vector<std::string>& items);

// An amount with the unit 亿 or 万, in 亿. 万 amounts are rounded to six significant digits
// and then cut after the second decimal (-321.5万 gives -0.03). No unit gives 0.
float amountToYi(std::string_view text);

float textToFloat(std::string_view text);
std::int32_t textToInt(std::string_view text);

}  // namespace kestrum
